#pragma once

#include "Report.h"

#include <QString>

#include <functional>

namespace rpt {

class ReportLayout;

// The report as a PDF file: PDF/A-1b when the report's output settings ask
// for it, with the report's title, the application as creator and the
// configured author. The file is written under a temporary name and takes
// its place only when complete. Raises plat::Exception with a Portuguese
// message when the file cannot be written.
void savePdf(const Report &report, const QString &path);
void savePdf(const Report &report, const ReportLayout &layout, const QString &path);

// The report as a spreadsheet (.xlsx): the page header's texts, the title,
// the column headings, then every band (group headers and footers, details,
// summary) as a row, numbers as numbers with the columns' formats. Opens the
// file afterwards when the output settings say so. Same failures as savePdf.
void saveXlsx(const Report &report, const QString &path);

// How an exported file is opened: by default with the desktop's program for
// it; tests put their own hook here (an empty function restores the default).
using OpenFileHook = std::function<void(const QString &path)>;
void setOpenFileHook(OpenFileHook hook);
void openExportedFile(const QString &path);

} // namespace rpt

#pragma once

#include "Report.h"

class QWidget;

namespace rpt {

// Prints a report with the program's output defaults: the configured author
// and PDF/A for PDF files, the application name and the author for
// spreadsheets, which open once written. Then the report goes where its
// output settings say: to the preview (pages one under the other at 100 %,
// text search, PDF and spreadsheet output; it opens at the first pages while
// the others are laid out) or, through the print dialog, to a printer. A report without rows prints
// its header on an otherwise blank page.
void ImprimeRelatorio(Report &report, QWidget *parent = nullptr);

} // namespace rpt

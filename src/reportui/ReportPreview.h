#pragma once

#include "Report.h"
#include "ReportLayout.h"

#include <QPointer>
#include <QPrintPreviewDialog>
#include <QString>

#include <memory>

class QAction;
class QLineEdit;
class QPrinter;
class QPrintPreviewWidget;
class QWidget;

namespace rpt {

// The preview of a report: Qt's print preview dialog showing the pages one
// under the other at 100 %, with a text search over the laid-out pages and
// the file outputs (PDF first, then the spreadsheet) beside its own print
// button.
class ReportPreview
{
public:
    explicit ReportPreview(const Report &report, QWidget *parent = nullptr);
    ~ReportPreview();
    ReportPreview(const ReportPreview &) = delete;
    ReportPreview &operator=(const ReportPreview &) = delete;

    int exec();

    QPrintPreviewDialog *dialog() const { return m_dialog; }
    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    QPrinter *printer() const { return m_printer.get(); }
    QLineEdit *searchField() const { return m_search; }
    QAction *findAction() const { return m_find; }
    QAction *savePdfAction() const { return m_savePdf; }
    QAction *saveXlsxAction() const { return m_saveXlsx; }
    const ReportLayout &layout() const { return m_layout; }

    // Shows the next page that holds the text (after the page of the last
    // hit when the same text is searched again, else from the current page,
    // going round to the first page) and marks the text there. Returns that
    // page (0-based), or -1 after telling the user that nothing was found.
    int find(const QString &text);
    // Asks for a file name and writes the report there; a failure is shown
    // to the user, not raised.
    void savePdfAs();
    void saveXlsxAs();

private:
    void paint(QPrinter *printer);

    Report m_report;
    ReportLayout m_layout;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QPrintPreviewDialog> m_dialog; // deleted here unless its parent went first
    QPrintPreviewWidget *m_preview = nullptr;
    QLineEdit *m_search = nullptr;
    QAction *m_find = nullptr;
    QAction *m_savePdf = nullptr;
    QAction *m_saveXlsx = nullptr;
    QString m_highlight;
    QString m_lastSearch;
    int m_lastHit = -1;
};

// Prints every page of the report on the printer (already set up: printer,
// copies, or a PDF file in tests), on A4 in the report's orientation.
void printReport(const Report &report, QPrinter &printer);
void printReport(const ReportLayout &layout, QPrinter &printer);

} // namespace rpt

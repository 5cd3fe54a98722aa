#pragma once

#include "Report.h"
#include "ReportLayout.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QString>

#include <limits>
#include <memory>
#include <utility>

class QAction;
class QIntValidator;
class QLabel;
class QLineEdit;
class QPrinter;
class QTimer;
class QToolBar;
class QWidget;

namespace rpt {

// The preview of a report: Qt's print preview dialog showing the pages one
// under the other at 100 %, with a text search over the laid-out pages and
// the file outputs (PDF first, then the spreadsheet) beside its own print
// button.
//
// The window opens as soon as its first pages are laid out; the others are
// laid out a slice at a time while the event loop turns, so the window
// paints and answers meanwhile; the page count grows as they come and says
// "(calculando...)" until the last page is there. Only the pages in and
// around the view are painted on screen (painting a page costs more than
// laying it out); the others are painted when the view comes near them.
// Printing and saving lay out the remaining pages first and give the same
// pages as a report laid out at once. Closing the window ends the work.
class ReportPreview
{
public:
    // find(): the text is on none of the pages laid out so far; the search
    // goes on over the others as they are laid out.
    static constexpr int kStillSearching = -2;
    // goToPage(): the last page, whichever it turns out to be.
    static constexpr int kLastPage = std::numeric_limits<int>::max();

    explicit ReportPreview(const Report &report, QWidget *parent = nullptr);
    ~ReportPreview();
    ReportPreview(const ReportPreview &) = delete;
    ReportPreview &operator=(const ReportPreview &) = delete;

    int exec();

    QPrintPreviewDialog *dialog() const { return m_dialog; }
    QPrintPreviewWidget *previewWidget() const { return m_preview.data(); }
    QPrinter *printer() const { return m_printer.get(); }
    QLineEdit *searchField() const { return m_search; }
    QAction *findAction() const { return m_find; }
    QAction *savePdfAction() const { return m_savePdf; }
    QAction *saveXlsxAction() const { return m_saveXlsx; }
    // The dialog's page count ("/ 12"), which says "(calculando...)" while
    // pages are laid out.
    QLabel *pageCountLabel() const { return m_counting; }
    const ReportLayout &layout() const { return m_layout; }

    // Shows the next page that holds the text (after the page of the last
    // hit when the same text is searched again, else from the current page,
    // going round to the first page) and marks the text there. Returns that
    // page (0-based), or -1 after telling the user that nothing was found.
    // While pages are still laid out, a text on none of the pages laid out
    // after the starting one gives kStillSearching: the page that has it is
    // shown when it comes, and the user is told when none has.
    int find(const QString &text);
    // Shows a page (0-based); a page not laid out yet is shown when it is,
    // and one past the last page shows the last page.
    void goToPage(int page);
    // Asks for a file name and writes the report there; a failure is shown
    // to the user, not raised.
    void savePdfAs();
    void saveXlsxAs();

private:
    void paint(QPrinter *printer);
    void layOutSlice();
    void finishLayout();
    void pagesLaidOut(int before);
    void searchOn();
    void showHit(int page);
    void scheduleRefresh();
    void updateView();
    void refresh();
    void showPendingPage();
    void checkPaintedPages();
    void keepNavigationOpen();
    std::pair<int, int> pagesNearView() const;
    void hookNavigation(QToolBar *toolbar);

    Report m_report;
    ReportLayout m_layout;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QPrintPreviewDialog> m_dialog; // deleted here unless its parent went first
    QPointer<QPrintPreviewWidget> m_preview;
    QLineEdit *m_search = nullptr;
    QAction *m_find = nullptr;
    QAction *m_savePdf = nullptr;
    QAction *m_saveXlsx = nullptr;
    QLabel *m_counting = nullptr;        // the dialog's own
    QAction *m_lastPageAction = nullptr; // the dialog's own
    QLineEdit *m_pageNumber = nullptr;   // the dialog's own
    QIntValidator *m_anyPage = nullptr;
    QString m_highlight;
    QString m_lastSearch;
    int m_lastHit = -1;

    // A search that goes on over the pages yet to be laid out.
    struct Search
    {
        bool active = false;
        QString text;
        int from = 0; // the page it started from
        int next = 0; // the first page not yet searched
    } m_searching;
    int m_pendingPage = -1;                     // to be shown once laid out
    int m_paintedFirst = 0, m_paintedLast = -1; // pages painted on screen
    bool m_refreshing = false;
    QElapsedTimer m_sinceRefresh;
    // Last, so they go first: no slice runs on a report being destroyed.
    std::unique_ptr<QTimer> m_refreshTimer;
    std::unique_ptr<QTimer> m_slices;
};

// Prints every page of the report on the printer (already set up: printer,
// copies, or a PDF file in tests), on A4 in the report's orientation.
void printReport(const Report &report, QPrinter &printer);
void printReport(const ReportLayout &layout, QPrinter &printer);

} // namespace rpt

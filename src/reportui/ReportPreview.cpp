#include "ReportPreview.h"

#include "ConfiguracaoSIOPS.h"
#include "Exceptions.h"
#include "Messages.h"
#include "PagePainter.h"
#include "ReportFiles.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace rpt {

namespace {

const QString kCannotPrint = QStringLiteral("Não foi possível iniciar a impressão.");

// Pages laid out before the window opens: a report this short opens whole.
constexpr int kFirstPages = 3;
// The longest slice of layout between two turns of the event loop.
constexpr qint64 kSliceMs = 20;
// How often the view takes the pages laid out meanwhile.
constexpr qint64 kRefreshMs = 250;
// Up to this many pages, every page is painted on screen.
constexpr int kPaintedWhole = 12;

void notFound(const QString &text)
{
    plat::showMessage(QStringLiteral("Localizar"),
                      QStringLiteral("Texto \"%1\" não encontrado.").arg(text),
                      plat::MsgIcon::Information);
}

QString suggestedName(const Report &report, const QString &suffix)
{
    QString name = report.title.trimmed();
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name)
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    if (name.isEmpty())
        name = QStringLiteral("Relatorio");
    return name + QLatin1Char('.') + suffix;
}

// The suggested file in the folder a report was last saved in.
QString startPath(const Report &report, const QString &suffix)
{
    const QString folder = Configuracao::PastaRelatorios();
    const QString name = suggestedName(report, suffix);
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

void rememberFolder(const QString &savedFile)
{
    Configuracao::GuardaPastaRelatorios(QFileInfo(savedFile).absolutePath());
}

} // namespace

ReportPreview::ReportPreview(const Report &report, QWidget *parent)
    : m_report(report)
    , m_layout(m_report, Pace::PageByPage)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_layout.layOutPages(kFirstPages);
    m_printer->setFullPage(true);
    m_printer->setDocName(report.title);
    m_printer->setCreator(report.output.application);
    preparePageLayout(*m_printer, m_layout);

    m_dialog = new QPrintPreviewDialog(m_printer.get(), parent);
    // Most of the screen, so that a page's width and the whole toolbar show.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QSize area = screen->availableGeometry().size();
        m_dialog->resize(area.width() * 9 / 10, area.height() * 9 / 10);
    }
    m_dialog->setWindowTitle(report.title.isEmpty() ? QStringLiteral("Visualização do relatório")
                                                    : report.title);
    m_preview = m_dialog->findChild<QPrintPreviewWidget *>();
    QObject::connect(m_dialog.data(), &QPrintPreviewDialog::paintRequested,
                     [this](QPrinter *printer) { paint(printer); });

    // The pages one under the other, at their real size; the dialog's own
    // "fit" buttons no longer show as chosen.
    if (m_preview) {
        m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        m_preview->setZoomFactor(1.0);
    }
    for (const char *name : {"fitPageAction", "fitWidthAction"})
        if (auto *fit = m_dialog->findChild<QAction *>(QLatin1String(name)))
            fit->setChecked(false);

    if (QToolBar *toolbar = m_dialog->findChild<QToolBar *>()) {
        toolbar->addSeparator();
        m_search = new QLineEdit(toolbar);
        m_search->setPlaceholderText(QStringLiteral("Localizar texto"));
        m_search->setClearButtonEnabled(true);
        m_search->setMaximumWidth(220);
        toolbar->addWidget(m_search);
        m_find = toolbar->addAction(QStringLiteral("Localizar"));
        m_find->setToolTip(QStringLiteral("Localizar o texto nas páginas"));
        QObject::connect(m_find, &QAction::triggered, [this] { find(m_search->text()); });
        QObject::connect(m_search, &QLineEdit::returnPressed, [this] { find(m_search->text()); });
        auto *focusSearch = new QAction(m_dialog.data());
        focusSearch->setShortcut(QKeySequence::Find);
        QObject::connect(focusSearch, &QAction::triggered, [this] {
            m_search->setFocus();
            m_search->selectAll();
        });
        m_dialog->addAction(focusSearch);
        toolbar->addSeparator();
        m_savePdf = toolbar->addAction(QStringLiteral("Salvar PDF"));
        m_savePdf->setToolTip(QStringLiteral("Salvar o relatório como PDF"));
        QObject::connect(m_savePdf, &QAction::triggered, [this] { savePdfAs(); });
        m_saveXlsx = toolbar->addAction(QStringLiteral("Salvar planilha"));
        m_saveXlsx->setToolTip(QStringLiteral("Salvar o relatório como planilha (XLSX)"));
        QObject::connect(m_saveXlsx, &QAction::triggered, [this] { saveXlsxAs(); });
        hookNavigation(toolbar);
    }

    // The rest of the pages, a slice at a time, while the window is open.
    m_refreshTimer = std::make_unique<QTimer>();
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(0);
    QObject::connect(m_refreshTimer.get(), &QTimer::timeout, [this] { refresh(); });
    m_slices = std::make_unique<QTimer>();
    m_slices->setInterval(0);
    QObject::connect(m_slices.get(), &QTimer::timeout, [this] { layOutSlice(); });
    QObject::connect(m_dialog.data(), &QDialog::finished, m_dialog.data(), [this] {
        m_slices->stop();
        m_refreshTimer->stop();
        m_searching.active = false;
    });
    if (m_preview) {
        QObject::connect(m_preview, &QPrintPreviewWidget::previewChanged, m_dialog.data(), [this] {
            keepNavigationOpen();
            checkPaintedPages();
        });
        if (auto *view = m_preview->findChild<QGraphicsView *>())
            for (QScrollBar *bar : {view->verticalScrollBar(), view->horizontalScrollBar()}) {
                QObject::connect(bar, &QScrollBar::valueChanged, m_dialog.data(),
                                 [this] { checkPaintedPages(); });
                QObject::connect(bar, &QScrollBar::rangeChanged, m_dialog.data(),
                                 [this] { checkPaintedPages(); });
            }
    }
    m_sinceRefresh.start();
    if (!m_layout.complete())
        m_slices->start();
}

// The dialog's "last page" and its page number go only as far as the pages
// it has; while pages are laid out they ask for pages still to come, which
// are shown when they are there.
void ReportPreview::hookNavigation(QToolBar *toolbar)
{
    const QString lastPage = QCoreApplication::translate("QPrintPreviewDialog", "Last page");
    for (QAction *action : m_dialog->findChildren<QAction *>())
        if (action->text() == lastPage)
            m_lastPageAction = action;
    if (m_lastPageAction)
        QObject::connect(m_lastPageAction, &QAction::triggered, m_dialog.data(), [this] {
            if (!m_layout.complete())
                goToPage(kLastPage);
        });
    // The toolbar's other line is the zoom's, inside its list.
    for (QLineEdit *edit : toolbar->findChildren<QLineEdit *>())
        if (edit != m_search && !qobject_cast<QComboBox *>(edit->parentWidget()))
            m_pageNumber = edit;
    // "/ n" after the page number, the toolbar's only label.
    m_counting = toolbar->findChild<QLabel *>();
    if (m_pageNumber) {
        m_anyPage = new QIntValidator(1, 999999, m_pageNumber);
        QObject::connect(m_pageNumber, &QLineEdit::editingFinished, m_dialog.data(), [this] {
            bool ok = false;
            const int page = m_pageNumber->text().toInt(&ok);
            if (ok && !m_layout.complete() && m_preview && page > m_preview->pageCount())
                goToPage(page - 1);
        });
    }
}

// After every change of the view, the dialog counts the pages it has and
// closes its navigation at the last of them; while pages are laid out, the
// count says so and the pages to come are open.
void ReportPreview::keepNavigationOpen()
{
    if (m_layout.complete())
        return;
    const QString counting = QStringLiteral(" (calculando...)");
    if (m_counting && !m_counting->text().endsWith(counting))
        m_counting->setText(m_counting->text() + counting);
    if (m_lastPageAction)
        m_lastPageAction->setEnabled(true);
    if (m_pageNumber && m_anyPage)
        m_pageNumber->setValidator(m_anyPage);
}

ReportPreview::~ReportPreview()
{
    delete m_dialog.data();
}

int ReportPreview::exec()
{
    if (!m_layout.complete())
        m_slices->start();
    return m_dialog->exec();
}

void ReportPreview::paint(QPrinter *printer)
{
    // The preview's own toolbar can turn the page; the report keeps its layout.
    printer->setFullPage(true);
    preparePageLayout(*printer, m_layout);
    QPainter painter;
    if (!painter.begin(printer)) {
        // The preview's own pages always start; a printer or a file may not,
        // and the dialog closes as if it had printed.
        plat::showMessage(QStringLiteral("Erro"), kCannotPrint, plat::MsgIcon::Error);
        return;
    }
    // The preview records the pages as pictures, a printer does not. The
    // search marker belongs on the screen only, never on paper; paper gets
    // every page, with the page count.
    const bool onScreen =
        painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Picture;
    if (!onScreen) {
        finishLayout();
        paintPages(painter, *printer, m_layout);
        painter.end();
        return;
    }
    const int count = m_layout.pageCount();
    auto [first, last] = count <= kPaintedWhole ? std::pair(0, count - 1) : pagesNearView();
    for (int p = 0; p < count; ++p) {
        if (p > 0)
            printer->newPage();
        if (p >= first && p <= last)
            paintPage(painter, m_layout, p, m_highlight);
    }
    painter.end();
    m_paintedFirst = first;
    m_paintedLast = last;
}

// The pages (0-based, first and last) the view shows, or that one turn of
// its height up or down would show, by the page items of the preview's scene
// in the order they are placed; the first pages while it has none.
std::pair<int, int> ReportPreview::pagesNearView() const
{
    const int current = m_preview ? m_preview->currentPage() - 1 : 0;
    const std::pair<int, int> aroundCurrent(std::max(0, current - 1), current + kFirstPages - 1);
    auto *view = m_preview ? m_preview->findChild<QGraphicsView *>() : nullptr;
    if (!view || !view->scene())
        return aroundCurrent;
    QList<QGraphicsItem *> pages = view->scene()->items();
    if (pages.isEmpty())
        return aroundCurrent;
    std::sort(pages.begin(), pages.end(), [](const QGraphicsItem *a, const QGraphicsItem *b) {
        const QPointF pa = a->scenePos(), pb = b->scenePos();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    const QRect port = view->viewport()->rect();
    const QRect near = port.adjusted(0, -port.height(), 0, port.height());
    int first = -1, last = -1;
    for (int i = 0; i < pages.size(); ++i)
        if (view->mapFromScene(pages[i]->sceneBoundingRect()).boundingRect().intersects(near)) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return aroundCurrent;
    // Near the end of the pages the view has: the pages that come next are
    // near it too.
    if (last == pages.size() - 1)
        last += kFirstPages - 1;
    return {first, last};
}

// Whether the view shows pages that were left blank: they are painted in a
// moment.
void ReportPreview::checkPaintedPages()
{
    if (m_refreshing || !m_preview || m_refreshTimer->isActive())
        return;
    const int count = m_preview->pageCount();
    if (count == 0)
        return;
    auto [first, last] = pagesNearView();
    last = std::min(last, count - 1);
    if (first <= last && (first < m_paintedFirst || last > m_paintedLast))
        scheduleRefresh();
}

void ReportPreview::layOutSlice()
{
    if (!m_dialog) {
        m_slices->stop();
        return;
    }
    const int before = m_layout.pageCount();
    QElapsedTimer slice;
    slice.start();
    while (!m_layout.complete() && slice.elapsed() < kSliceMs)
        m_layout.layOutPages(1);
    pagesLaidOut(before);
}

void ReportPreview::finishLayout()
{
    if (m_layout.complete())
        return;
    const int before = m_layout.pageCount();
    m_layout.finish();
    pagesLaidOut(before);
}

// After pages were laid out: the search goes on over them, and the view
// takes them now and then, when it waits for one of them, and at the end.
void ReportPreview::pagesLaidOut(int before)
{
    const bool complete = m_layout.complete();
    if (complete)
        m_slices->stop();
    searchOn();
    const int count = m_layout.pageCount();
    const bool awaited = m_pendingPage >= before && m_pendingPage < count;
    if (complete || awaited || (count > before && m_sinceRefresh.elapsed() >= kRefreshMs))
        scheduleRefresh();
}

// The pages laid out since the search last looked; when the last one is laid
// out, the pages before the one it started from.
void ReportPreview::searchOn()
{
    if (!m_searching.active)
        return;
    const int count = m_layout.pageCount();
    int hit = m_layout.findText(m_searching.text, m_searching.next, count);
    m_searching.next = count;
    if (hit < 0 && m_layout.complete())
        hit = m_layout.findText(m_searching.text, 0, m_searching.from);
    if (hit < 0 && !m_layout.complete())
        return;
    m_searching.active = false;
    m_lastHit = hit;
    if (hit >= 0) {
        m_highlight = m_searching.text;
        m_pendingPage = hit;
        m_paintedLast = -1; // the marker is painted on the page
        scheduleRefresh();
        return;
    }
    m_highlight.clear();
    scheduleRefresh();
    // Told from the event loop: this may run while a page is printed.
    if (m_dialog)
        QTimer::singleShot(0, m_dialog.data(), [text = m_searching.text] { notFound(text); });
}

void ReportPreview::scheduleRefresh()
{
    if (m_refreshTimer)
        m_refreshTimer->start();
}

// The view takes the pages laid out so far and paints those near it; with
// the last page, the page count is the whole report's.
void ReportPreview::updateView()
{
    if (!m_preview)
        return;
    m_refreshing = true;
    m_preview->updatePreview();
    m_refreshing = false;
    m_sinceRefresh.restart();
}

void ReportPreview::refresh()
{
    updateView();
    showPendingPage();
    checkPaintedPages();
}

void ReportPreview::showPendingPage()
{
    if (m_pendingPage < 0 || !m_preview)
        return;
    const int count = m_preview->pageCount();
    if (m_pendingPage < count) {
        m_preview->setCurrentPage(m_pendingPage + 1);
        m_pendingPage = -1;
    } else if (m_layout.complete() && count == m_layout.pageCount()) {
        m_preview->setCurrentPage(count);
        m_pendingPage = -1;
    }
}

void ReportPreview::goToPage(int page)
{
    m_pendingPage = std::max(0, page);
    showPendingPage();
    if (m_pendingPage >= 0 && m_preview && m_layout.pageCount() > m_preview->pageCount() &&
        (m_pendingPage < m_layout.pageCount() || m_layout.complete()))
        scheduleRefresh();
}

// A hit on a page the view may not have yet, with the marker painted there.
void ReportPreview::showHit(int page)
{
    if (!m_preview)
        return;
    m_pendingPage = -1;
    if (page >= m_preview->pageCount())
        updateView();
    m_preview->setCurrentPage(page + 1);
    updateView();
}

int ReportPreview::find(const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return -1;
    int from = 0;
    if (foldForSearch(wanted) == foldForSearch(m_lastSearch) && m_lastHit >= 0)
        from = m_lastHit + 1;
    else if (m_preview)
        from = m_preview->currentPage() - 1;
    m_searching.active = false;
    m_lastSearch = wanted;
    int page = -1;
    if (m_layout.complete()) {
        if (from >= m_layout.pageCount())
            from = 0;
        page = m_layout.findText(wanted, from);
    } else {
        page = m_layout.findText(wanted, from, m_layout.pageCount());
        if (page < 0) {
            m_searching = {true, wanted, from, std::max(from, m_layout.pageCount())};
            m_lastHit = -1;
            return kStillSearching;
        }
    }
    m_lastHit = page;
    if (page < 0) {
        m_highlight.clear();
        updateView();
        notFound(wanted);
        return -1;
    }
    m_highlight = wanted;
    showHit(page);
    return page;
}

void ReportPreview::savePdfAs()
{
    plat::FileDialogRequest request;
    request.caption = QStringLiteral("Salvar como PDF");
    request.directory = startPath(m_report, QStringLiteral("pdf"));
    request.filter = QStringLiteral("Arquivos PDF (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    const auto path = plat::messages().saveFile(request);
    if (!path || path->isEmpty())
        return;
    finishLayout();
    try {
        savePdf(m_report, m_layout, *path);
        rememberFolder(*path);
    } catch (const plat::Exception &e) {
        plat::showMessage(QStringLiteral("Erro"), e.message(), plat::MsgIcon::Error);
    }
}

void ReportPreview::saveXlsxAs()
{
    plat::FileDialogRequest request;
    request.caption = QStringLiteral("Salvar como planilha");
    request.directory = startPath(m_report, QStringLiteral("xlsx"));
    request.filter = QStringLiteral("Planilhas do Excel (*.xlsx)");
    request.defaultSuffix = QStringLiteral("xlsx");
    const auto path = plat::messages().saveFile(request);
    if (!path || path->isEmpty())
        return;
    try {
        saveXlsx(m_report, *path);
        rememberFolder(*path);
    } catch (const plat::Exception &e) {
        plat::showMessage(QStringLiteral("Erro"), e.message(), plat::MsgIcon::Error);
    }
}

void printReport(const Report &report, QPrinter &printer)
{
    printReport(ReportLayout(report), printer);
}

void printReport(const ReportLayout &layout, QPrinter &printer)
{
    printer.setFullPage(true);
    preparePageLayout(printer, layout);
    QPainter painter;
    if (!painter.begin(&printer))
        throw plat::Exception(kCannotPrint);
    paintPages(painter, printer, layout);
    painter.end();
}

} // namespace rpt

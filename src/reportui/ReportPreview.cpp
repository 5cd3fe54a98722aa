#include "ReportPreview.h"

#include "ConfiguracaoSIOPS.h"
#include "Exceptions.h"
#include "Messages.h"
#include "PagePainter.h"
#include "ReportFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

namespace rpt {

namespace {

const QString kCannotPrint = QStringLiteral("Não foi possível iniciar a impressão.");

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
    , m_layout(report)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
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
    }
}

ReportPreview::~ReportPreview()
{
    delete m_dialog.data();
}

int ReportPreview::exec()
{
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
    // The search marker belongs on the screen only, never on paper: the
    // preview records the pages as pictures, a printer does not.
    const bool onScreen =
        painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Picture;
    paintPages(painter, *printer, m_layout, onScreen ? m_highlight : QString());
    painter.end();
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
    if (from >= m_layout.pageCount())
        from = 0;
    const int page = m_layout.findText(wanted, from);
    m_lastSearch = wanted;
    m_lastHit = page;
    if (page < 0) {
        m_highlight.clear();
        if (m_preview)
            m_preview->updatePreview();
        plat::showMessage(QStringLiteral("Localizar"),
                          QStringLiteral("Texto \"%1\" não encontrado.").arg(wanted),
                          plat::MsgIcon::Information);
        return -1;
    }
    m_highlight = wanted;
    if (m_preview) {
        m_preview->updatePreview();
        m_preview->setCurrentPage(page + 1);
    }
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

#include "Amostra.h"
#include "ImprimeRelatorio.h"
#include "Messages.h"
#include "OutputFiles.h"
#include "PreviewWatch.h"
#include "QuandoAbrir.h"
#include "RelatorioTeste.h"
#include "ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

using previa::Pulso;

// A large report opens in the preview while most of its pages are still to
// be laid out: tests that act on the window as soon as it opens see them
// come.
class ReportPreviewLargeTest : public testsupport::RelatorioTeste
{
protected:
    // Some 90 pages.
    static rpt::Report grande() { return amostra::grande(5000); }

    // A PDF file without the one thing that differs between two runs: the
    // time it was made.
    static QByteArray pdfSemData(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = file.readAll();
        static const QRegularExpression data(QStringLiteral("/CreationDate \\(D:[0-9Z+'-]*\\)"));
        return QString::fromLatin1(bytes).remove(data).toLatin1();
    }

    static QPrinter *paraPdf(QPrinter &printer, const QString &path)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return &printer;
    }

    plat::ScriptedMessageService m_messages;
    plat::ScopedMessageService m_scope{&m_messages};
};

TEST_F(ReportPreviewLargeTest, OpensAtItsFirstPagesAndTheLoopTurnsWhileTheRestIsLaidOut)
{
    rpt::Report report = grande();
    const rpt::ReportLayout whole(report);
    ASSERT_GT(whole.pageCount(), 50);
    const QString viaPrevia = m_dir.file(QStringLiteral("previa.pdf"));
    // What any first preview of the program costs (fonts, icons, the
    // dialog's own making) is paid before the timing.
    {
        rpt::ReportPreview primeira(amostra::relatorio());
        primeira.dialog()->show();
        previa::voltas(2);
        primeira.dialog()->close();
    }

    Pulso pulso;
    previa::Abertura abertura; // the window as it shows
    int paginasAoFim = -1;
    QString contagemAoFim;
    int pulsosAoCalcular = 0;
    bool impresso = false;
    const auto olha = testsupport::quandoAbrir<QPrintPreviewDialog>([&](QPrintPreviewDialog &d) {
        auto *widget = d.findChild<QPrintPreviewWidget *>();
        ASSERT_TRUE(widget);
        // The loop turns until the last page is there, and the count stops
        // saying it is counting.
        const bool veio = previa::aguarda([&] {
            if (previa::calculando(d))
                pulsosAoCalcular = pulso.pulsos();
            return !previa::calculando(d);
        });
        pulso.para();
        EXPECT_TRUE(veio);
        paginasAoFim = widget->pageCount();
        contagemAoFim = previa::contagem(d)->text();
        // Printed from the preview: every page, as printed without it.
        paraPdf(*d.printer(), viaPrevia);
        widget->print();
        impresso = true;
        d.reject();
    });
    pulso.comeca();
    rpt::ImprimeRelatorio(report);

    ASSERT_TRUE(impresso);
    EXPECT_GE(abertura.paginas, 1);
    EXPECT_LT(abertura.paginas, whole.pageCount());
    EXPECT_EQ(abertura.contagem, QStringLiteral("/ %1 (calculando...)").arg(abertura.paginas));
    EXPECT_GT(abertura.tinta, 500) << "the first page shows its text";
    EXPECT_EQ(paginasAoFim, whole.pageCount());
    EXPECT_EQ(contagemAoFim, QStringLiteral("/ %1").arg(whole.pageCount()));
    EXPECT_GE(pulsosAoCalcular, 5);
    EXPECT_LT(pulso.maior(), 500) << "longest time the main thread was silent, in ms";

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    printer.setCreator(report.output.application);
    const QString semPrevia = m_dir.file(QStringLiteral("direto.pdf"));
    rpt::printReport(report, *paraPdf(printer, semPrevia));
    const QByteArray esperado = pdfSemData(semPrevia);
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_TRUE(pdfSemData(viaPrevia) == esperado);
    EXPECT_TRUE(m_messages.shown.empty());
}

// Printing or saving before the last page is laid out gives every page,
// with the page count, as a report laid out at once; the window then has
// them all.
TEST_F(ReportPreviewLargeTest, PrintingOrSavingBeforeTheLastPageGivesEveryPage)
{
    // Some 19 pages: more than the window opens with.
    rpt::Report report = amostra::grande(1000);
    report.output.application = QStringLiteral("ZELT 8.0");
    const rpt::ReportLayout whole(report);
    const QString total = QString::number(whole.pageCount());
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    printer.setCreator(report.output.application);
    const QString semPrevia = m_dir.file(QStringLiteral("direto.pdf"));
    rpt::printReport(whole, *paraPdf(printer, semPrevia));

    for (const bool imprime : {true, false}) {
        SCOPED_TRACE(imprime ? "printed" : "saved");
        rpt::ReportPreview preview(report);
        preview.dialog()->show();
        ASSERT_FALSE(preview.layout().complete());
        const QString pdf = m_dir.file(QStringLiteral("previa.pdf"));
        QFile::remove(pdf);
        if (imprime) {
            paraPdf(*preview.printer(), pdf);
            preview.previewWidget()->print();
            EXPECT_TRUE(pdfSemData(pdf) == pdfSemData(semPrevia));
        } else {
            m_messages.fileAnswers = {pdf};
            preview.savePdfAction()->trigger();
            EXPECT_EQ(saida::pdfInfo(pdf, QStringLiteral("Pages")), total);
            EXPECT_EQ(saida::pdfText(pdf), saida::pdfText(semPrevia));
        }
        EXPECT_TRUE(previa::aguarda([&] { return !previa::calculando(*preview.dialog()); }));
        EXPECT_EQ(preview.previewWidget()->pageCount(), whole.pageCount());
        EXPECT_EQ(preview.pageCountLabel()->text(), QStringLiteral("/ ") + total);
        preview.dialog()->close();
    }
    EXPECT_TRUE(m_messages.shown.empty());
}

// Closing the window, or the window going with its parent, ends the layout:
// nothing more is laid out, and nothing runs on the report once it is gone.
TEST_F(ReportPreviewLargeTest, ClosingMidLayoutEndsTheWork)
{
    const rpt::Report report = grande();
    {
        rpt::ReportPreview preview(report);
        preview.dialog()->show();
        previa::voltas(3);
        ASSERT_FALSE(preview.layout().complete());
        preview.dialog()->close();
        const int pages = preview.layout().pageCount();
        previa::voltas(20);
        EXPECT_EQ(preview.layout().pageCount(), pages);
        EXPECT_FALSE(preview.layout().complete());
    }
    {
        auto parent = std::make_unique<QWidget>();
        rpt::ReportPreview preview(report, parent.get());
        preview.dialog()->show();
        previa::voltas(3);
        ASSERT_FALSE(preview.layout().complete());
        parent.reset();
        EXPECT_EQ(preview.dialog(), nullptr);
        EXPECT_EQ(preview.previewWidget(), nullptr);
        const int pages = preview.layout().pageCount();
        previa::voltas(20);
        EXPECT_EQ(preview.layout().pageCount(), pages);
    }
    // Through the program's way in, closed as soon as it opens.
    bool fechada = false;
    const auto olha = testsupport::quandoAbrir<QPrintPreviewDialog>([&](QPrintPreviewDialog &d) {
        fechada = previa::calculando(d);
        d.reject();
    });
    rpt::Report copia = report;
    rpt::ImprimeRelatorio(copia);
    EXPECT_TRUE(fechada) << "closed while pages were laid out";
    previa::voltas(20);
    EXPECT_TRUE(m_messages.shown.empty());
}

// A page asked for before it is laid out (the dialog's last page, its page
// number, a search) is shown when it comes.
TEST_F(ReportPreviewLargeTest, PagesNotLaidOutYetAreShownWhenTheyCome)
{
    const rpt::Report report = grande();
    const rpt::ReportLayout whole(report);
    // "Fonte: 1.002" begins at the 4001st row, far down the report.
    const int fonte = whole.findText(QStringLiteral("Fonte: 1.002"), 0);
    ASSERT_GT(fonte, 50);

    struct Caso
    {
        const char *nome;
        std::function<void(rpt::ReportPreview &)> pede;
        int pagina; // 1-based, as the dialog counts
    };
    const std::vector<Caso> casos = {
        {"last page",
         [](rpt::ReportPreview &p) {
             const QString last = QCoreApplication::translate("QPrintPreviewDialog", "Last page");
             for (QAction *a : p.dialog()->findChildren<QAction *>())
                 if (a->text() == last) {
                     ASSERT_TRUE(a->isEnabled());
                     a->trigger();
                 }
         },
         whole.pageCount()},
        {"page number",
         [](rpt::ReportPreview &p) {
             // The dialog's page number: its line with a validator of pages.
             QLineEdit *numero = nullptr;
             for (QLineEdit *e : p.dialog()->findChild<QToolBar *>()->findChildren<QLineEdit *>())
                 if (e != p.searchField() && qobject_cast<const QIntValidator *>(e->validator()))
                     numero = e;
             ASSERT_NE(numero, nullptr);
             numero->setText(QStringLiteral("60"));
             emit numero->editingFinished();
         },
         60},
        {"search",
         [](rpt::ReportPreview &p) {
             EXPECT_EQ(p.find(QStringLiteral("fonte: 1.002")), rpt::ReportPreview::kStillSearching);
         },
         fonte + 1},
        {"page past the last", [](rpt::ReportPreview &p) { p.goToPage(100000); },
         whole.pageCount()},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        rpt::ReportPreview preview(report);
        preview.dialog()->show();
        QPrintPreviewWidget *widget = preview.previewWidget();
        ASSERT_FALSE(preview.layout().complete());
        ASSERT_LT(widget->pageCount(), caso.pagina);
        caso.pede(preview);
        EXPECT_TRUE(previa::aguarda([&] { return widget->currentPage() == caso.pagina; }))
            << "on page " << widget->currentPage();
        // Painted there, not left blank.
        auto *view = preview.dialog()->findChild<QGraphicsView *>();
        EXPECT_TRUE(previa::aguarda([&] { return previa::tinta(*view->viewport()) > 5000; }));
        preview.dialog()->close();
    }
    EXPECT_TRUE(m_messages.shown.empty());

    // A text on no page: the user is told once the last page is searched.
    rpt::ReportPreview preview(report);
    preview.dialog()->show();
    EXPECT_EQ(preview.find(QStringLiteral("Farmácia Popular")),
              rpt::ReportPreview::kStillSearching);
    EXPECT_TRUE(previa::aguarda([&] { return !m_messages.shown.empty(); }));
    EXPECT_TRUE(preview.layout().complete());
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text,
              QStringLiteral("Texto \"Farmácia Popular\" não encontrado."));
    preview.dialog()->close();
}

} // namespace

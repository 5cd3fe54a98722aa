/*
 * Drives the report preview window without a user: it searches, prints and saves, then checks the
 * widget's state and the files produced. A scripted message service takes the place of message
 * boxes and file dialogs; tests load its answers beforehand and read afterwards what was shown.
 * Pages are counted in two ways: find returns them from 0, while Qt's widget counts from 1.
 * ImprimeRelatorio blocks while its dialog is open, so its test acts from a timer queued before
 * the call.
 */
#include "ReportPreview.h"
#include "Amostra.h"
#include "Application.h"
#include "DbFixture.h"
#include "FormatSettings.h"
#include "ImprimeRelatorio.h"
#include "Messages.h"
#include "OutputFiles.h"
#include "PagePainter.h"
#include "RelatorioTeste.h"
#include "ReportFiles.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ReportPreviewTest : public testsupport::RelatorioTeste
{
protected:
    plat::ScriptedMessageService m_messages;
    // Declared after m_messages, whose address it takes: members are destroyed in reverse order,
    // so the scope ends while the service still exists.
    plat::ScopedMessageService m_scope{&m_messages};
};

TEST_F(ReportPreviewTest, ShowsEveryPageOneUnderTheOtherAtFullSize)
{
    rpt::ReportPreview preview(amostra::relatorio());
    ASSERT_NE(preview.previewWidget(), nullptr);
    preview.dialog()->show();
    // Lets the work queued by showing the window run before the widget is read.
    QApplication::processEvents();
    QPrintPreviewWidget *widget = preview.previewWidget();
    EXPECT_EQ(widget->pageCount(), 2);
    EXPECT_EQ(widget->viewMode(), QPrintPreviewWidget::SinglePageView);
    EXPECT_DOUBLE_EQ(widget->zoomFactor(), 1.0);
    // CustomZoom keeps the factor fixed; the fit modes would let it change with the window's size.
    EXPECT_EQ(widget->zoomMode(), QPrintPreviewWidget::CustomZoom);
    EXPECT_EQ(preview.dialog()->windowTitle(),
              QStringLiteral("Despesas de 01/01/2024 a 30/04/2024"));
    preview.dialog()->close();
}

TEST_F(ReportPreviewTest, SearchGoesFromHitToHitAndSaysWhenThereIsNone)
{
    rpt::ReportPreview preview(amostra::relatorio());
    preview.dialog()->show();
    QApplication::processEvents();
    QPrintPreviewWidget *widget = preview.previewWidget();

    // On the second page only, found from the first.
    EXPECT_EQ(preview.find(QStringLiteral("vigilância")), 1);
    EXPECT_EQ(widget->currentPage(), 2);
    // On both pages: from the current page, then on, then round again.
    widget->setCurrentPage(1);
    // A new text is searched from the current page itself, so from page 1 the result is 0. The
    // same text again, whatever its case, goes on to the next hit, 1, and the third call finds
    // nothing further down and wraps round to 0.
    EXPECT_EQ(preview.find(QStringLiteral("Material de Consumo")), 0);
    EXPECT_EQ(preview.find(QStringLiteral("material de consumo")), 1);
    EXPECT_EQ(widget->currentPage(), 2);
    EXPECT_EQ(preview.find(QStringLiteral("Material de Consumo")), 0);
    EXPECT_EQ(widget->currentPage(), 1);
    EXPECT_TRUE(m_messages.shown.empty());

    // Through the toolbar's field and button.
    ASSERT_NE(preview.searchField(), nullptr);
    preview.searchField()->setText(QStringLiteral("TOTAL GERAL"));
    preview.findAction()->trigger();
    EXPECT_EQ(widget->currentPage(), 2);

    EXPECT_EQ(preview.find(QStringLiteral("Farmácia Popular")), -1);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text,
              QStringLiteral("Texto \"Farmácia Popular\" não encontrado."));
    preview.dialog()->close();
}

TEST_F(ReportPreviewTest, SearchMarkerIsPaintedOnlyWhenAsked)
{
    const rpt::ReportLayout layout(amostra::relatorio());
    auto yellowPixels = [&](const QString &highlight) {
        QImage image(int(layout.paperSize().width()), int(layout.paperSize().height()),
                     QImage::Format_RGB32);
        // One pixel stands for one point: 72 / 0.0254 is 2834.6 dots a metre, and adding 0.5
        // before the cut rounds it to 2835.
        image.setDotsPerMeterX(int(72 / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(72 / 0.0254 + 0.5));
        image.fill(Qt::white);
        QPainter painter(&image);
        rpt::paintPage(painter, layout, 1, highlight);
        painter.end();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 235, 59))
                    ++count;
        return count;
    };
    EXPECT_EQ(yellowPixels({}), 0);
    // Given without its accent, while the search test above uses "vigilância": both spellings must
    // find the text on the second page.
    EXPECT_GT(yellowPixels(QStringLiteral("vigilancia")), 100);
}

TEST_F(ReportPreviewTest, PrintingFromThePreviewLeavesTheSearchMarkerOnScreen)
{
    rpt::ReportPreview preview(amostra::relatorio());
    preview.dialog()->show();
    QApplication::processEvents();
    // Puts the marker on page 2, the page rendered below, so the pixel check looks where a printed
    // marker would be.
    ASSERT_EQ(preview.find(QStringLiteral("TOTAL GERAL")), 1);
    const QString pdf = m_dir.file(QStringLiteral("impresso.pdf"));
    preview.printer()->setOutputFormat(QPrinter::PdfFormat);
    preview.printer()->setOutputFileName(pdf);
    preview.previewWidget()->print();
    preview.dialog()->close();

    EXPECT_EQ(saida::pdfText(pdf),
              saida::readText(amostra::dataDir() + QStringLiteral("amostra.txt")));
    const saida::ToolResult r =
        saida::run(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                    QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                    QStringLiteral("2"), pdf, m_dir.file(QStringLiteral("p"))});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QImage page(m_dir.file(QStringLiteral("p-2.png")));
    ASSERT_FALSE(page.isNull());
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // A loose test for the marker's yellow, as rendering may blend it: (255, 235, 59)
            // meets all three limits, while white fails with its blue of 255. ASSERT stops at the
            // first such pixel.
            ASSERT_FALSE(c.red() > 200 && c.green() > 200 && c.blue() < 120) << x << "," << y;
        }
}

TEST_F(ReportPreviewTest, PrintingFromThePreviewThatCannotStartIsReported)
{
    rpt::ReportPreview preview(amostra::relatorio());
    preview.dialog()->show();
    QApplication::processEvents();
    // Drops whatever was shown so far, so the single message counted below comes from the
    // printing.
    m_messages.clear();
    // Printed to a file in a folder that does not exist: the printer never starts.
    preview.printer()->setOutputFormat(QPrinter::PdfFormat);
    preview.printer()->setOutputFileName(m_dir.file(QStringLiteral("nada/impresso.pdf")));
    preview.previewWidget()->print();
    preview.dialog()->close();
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].icon, plat::MsgIcon::Error);
    EXPECT_EQ(m_messages.shown[0].text, QStringLiteral("Não foi possível iniciar a impressão."));
}

TEST_F(ReportPreviewTest, SavesAsPdfAndAsSpreadsheetWhereTheUserSays)
{
    rpt::ReportPreview preview(amostra::relatorio());
    const QString pdf = m_dir.file(QStringLiteral("saida.pdf"));
    const QString xlsx = m_dir.file(QStringLiteral("saida.xlsx"));
    // Used up in order, one answer for each dialog. std::nullopt is a cancelled dialog: it still
    // counts among the dialogs, but nothing is reported to the user.
    m_messages.fileAnswers = {pdf, xlsx, std::nullopt};
    preview.savePdfAction()->trigger();
    preview.saveXlsxAction()->trigger();
    preview.savePdfAs(); // cancelled

    ASSERT_EQ(m_messages.dialogs.size(), 3u);
    EXPECT_EQ(m_messages.dialogs[0].filter, QStringLiteral("Arquivos PDF (*.pdf)"));
    EXPECT_EQ(m_messages.dialogs[0].defaultSuffix, QStringLiteral("pdf"));
    EXPECT_EQ(m_messages.dialogs[1].filter, QStringLiteral("Planilhas do Excel (*.xlsx)"));
    EXPECT_EQ(saida::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(saida::pdfText(pdf),
              saida::readText(amostra::dataDir() + QStringLiteral("amostra.txt")));
    EXPECT_FALSE(saida::xlsxCells(xlsx).empty());
    // Only the spreadsheet is opened after saving; the PDF saved before it is not in the list.
    EXPECT_EQ(m_opened, QStringList{xlsx});
    EXPECT_TRUE(m_messages.shown.empty());

    // A file that cannot be written: the user is told, nothing is raised.
    m_messages.fileAnswers = {m_dir.file(QStringLiteral("nada/x.pdf"))};
    preview.savePdfAs();
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].icon, plat::MsgIcon::Error);
    EXPECT_TRUE(
        m_messages.shown[0].text.startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
}

TEST_F(ReportPreviewTest, ImprimeRelatorioSetsTheOutputDefaultsAndShowsThePreview)
{
    // The INI file is read from the program's folder, so the path points into m_dir during the
    // test. It is shared by the whole process and is put back right after the call.
    const QString savedExe = plat::Application::exeFilePath();
    plat::Application::setExeFilePath(m_dir.file(QStringLiteral("siops")));
    {
        QFile ini(m_dir.file(QStringLiteral("GeradorSIOPS.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuracao]\r\nAutorRelatorios=Contabilidade Municipal\r\n");
    }
    rpt::Report report = amostra::relatorio(false); // no rows: still shown, blank
    // The four output fields start empty or off, the reverse of what is expected at the end, so a
    // default that is not set shows.
    report.output.author.clear();
    report.output.application.clear();
    report.output.pdfA = false;
    report.output.openAfterExport = false;

    QString shown;
    int pages = -1;
    // Queued before the blocking call, this fires inside the dialog's own event loop, and
    // rejecting the dialog lets ImprimeRelatorio return. If no preview dialog is active, shown
    // stays empty and pages stays -1.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = dialog->windowTitle();
        if (auto *widget = dialog->findChild<QPrintPreviewWidget *>())
            pages = widget->pageCount();
        dialog->reject();
    });
    rpt::ImprimeRelatorio(report);
    plat::Application::setExeFilePath(savedExe);

    EXPECT_EQ(shown, QStringLiteral("Despesas de 01/01/2024 a 30/04/2024"));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(report.output.author, QStringLiteral("Contabilidade Municipal"));
    EXPECT_EQ(report.output.application, QStringLiteral("ZELT 8.0"));
    EXPECT_TRUE(report.output.pdfA);
    EXPECT_TRUE(report.output.openAfterExport);
}

} // namespace

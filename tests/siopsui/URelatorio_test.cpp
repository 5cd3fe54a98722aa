/*
 * Drives the report window over a freshly prepared exercise and checks the reports, dialogs,
 * messages and files that come out. Each test calls prepara first, then makes the window, since
 * the window reads the data laid out there. Printing takes one of two paths: capturaImpressos
 * collects the reports in memory, while RegistraImpressaoRelatorios sends them to the real
 * preview, which a callback armed beforehand operates. The output and file-opening hooks are
 * shared by the whole program, so TearDown clears them after every test.
 */
#include "../siops/GeracaoFixture.h"

#include "ConfiguracaoSIOPS.h"
#include "IniFile.h"
#include "OutputFiles.h"
#include "QuandoAbrir.h"
#include "ReportFiles.h"
#include "UAguardeVista.h"
#include "URelatorio.h"
#include "UdmRelatorios.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

using testsupport::exec;

namespace {

QString dados(const QString &arquivo)
{
    return testsupport::pastaTestes() + arquivo;
}

// The report window over the generation fixture with the report tests' rows
// (tests/siops/data/relatorio_*.sql).
struct TelaRelatorio : testsupport::GeracaoFixture
{
    std::vector<rpt::Report> impressos;
    // Stays true once a wait window was seen during any of the captured reports.
    bool aguardeVisivel = false;

    // With seguinte the 2026 database gets its rows too; without it a report that wants next
    // year's figures finds no database.
    void prepara(bool seguinte)
    {
        GeracaoFixture::prepara(QStringLiteral("MG"), seguinte);
        exec(inst.caminhoExercicio(2025), testsupport::textoDe(dados("data/relatorio_2025.sql")));
        if (seguinte)
            exec(inst.caminhoExercicio(2026),
                 testsupport::textoDe(dados("data/relatorio_2026.sql")));
        // The separators are fixed here because the expected texts hold Brazilian number formats,
        // whatever the machine's locale.
        plat::formatSettings().decimalSeparator = QLatin1Char(',');
        plat::formatSettings().thousandSeparator = QLatin1Char('.');
    }

    void capturaImpressos()
    {
        // Runs in place of the preview, at the moment the report would show, so a wait window
        // still open is caught here and not after the click returns.
        TdmRelatorio::saida = [this](rpt::Report &r) {
            for (QWidget *w : QApplication::topLevelWidgets())
                aguardeVisivel =
                    aguardeVisivel || (qobject_cast<TfrmAguardeVista *>(w) && w->isVisible());
            impressos.push_back(r);
        };
    }

    void TearDown() override
    {
        // The capturing lambda holds this fixture's address, so it must be gone before the fixture
        // is.
        TdmRelatorio::saida = nullptr;
        rpt::setOpenFileHook({});
        TForm::RestauraEnviaPageView();
        GeracaoFixture::TearDown();
    }

    void SetUp() override
    {
        TForm::EnviaPageView = [](const QString &) {};
    }
};

} // namespace

TEST_F(TelaRelatorio, StartsWithoutBimesterAndWithRevenue)
{
    prepara(false);
    TfrmRelatorio janela;
    EXPECT_EQ(janela.windowTitle(), "..:: SIOPS ::..");
    EXPECT_EQ(janela.cboReferencia->count(), 6);
    // Index -1 is a combo box without a choice: the user must pick a period, and none is
    // suggested.
    EXPECT_EQ(janela.cboReferencia->currentIndex(), -1);
    EXPECT_EQ(janela.cboReferencia->itemText(5), "6º Bimestre (Novembro - Dezembro)");
    EXPECT_FALSE(janela.cboReferencia->isEditable());
    EXPECT_TRUE(janela.rbReceita->isChecked());
    EXPECT_EQ(janela.BtnImprimir->text(), "&Imprimir");
    EXPECT_EQ(janela.BtnFechar->text(), "Fechar");
}

TEST_F(TelaRelatorio, WithoutBimesterItAsksForOne)
{
    prepara(false);
    capturaImpressos();
    TfrmRelatorio janela;
    janela.show();
    janela.BtnImprimir->click();
    EXPECT_TRUE(impressos.empty());
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text, "Escolha o Bimestre de Referência.");
    EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Information);
    // The focus goes to the field that has to be filled, so the user can choose at once after the
    // message.
    EXPECT_EQ(janela.focusWidget(), janela.cboReferencia);
}

// The period of the chosen bimester and the chosen report; the wait window
// is gone before the report shows.
TEST_F(TelaRelatorio, PrintsTheChosenReportOfTheBimester)
{
    prepara(false);
    capturaImpressos();
    TfrmRelatorio janela;
    // The index counts from 0 and the period runs from January to the end of the chosen bimester:
    // index 2 is the third one, which ends on 30/06, index 0 ends on 28/02 and index 5 on 31/12.
    janela.cboReferencia->setCurrentIndex(2);
    janela.BtnImprimir->click();
    janela.rbDespesa->setChecked(true);
    janela.cboReferencia->setCurrentIndex(0);
    janela.BtnImprimir->click();
    janela.cboReferencia->setCurrentIndex(5); // no next exercise: the notice first
    janela.BtnImprimir->click();

    ASSERT_EQ(impressos.size(), 3u) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(impressos[0].title, "Receitas de 01/01/2025 a 30/06/2025");
    EXPECT_EQ(impressos[1].title, "Despesas de 01/01/2025 a 28/02/2025");
    EXPECT_EQ(impressos[2].title, "Despesas de 01/01/2025 a 31/12/2025");
    EXPECT_EQ(impressos[2].orientation, rpt::Orientation::Landscape);
    // Index 5 gives bimester 6, so the stored value counts from 1.
    EXPECT_EQ(janela.relatorio().bimestre, Bimestre(6, 2025));
    EXPECT_FALSE(aguardeVisivel);
    // The whole list is compared, so the notice appears once for three reports: only the sixth
    // bimester asks for the 2026 database.
    EXPECT_EQ(msgs.texts(), QStringList{"Base de 2026 não encontrada. As informações de previsão "
                                        "ficarão sem preencher."});
}

// As the program registers it, the report goes to the preview (headless here):
// one page, printed through Qt's PDF printer and saved as PDF and as a
// spreadsheet from its toolbar.
TEST_F(TelaRelatorio, PreviewPrintsAndSavesTheReport)
{
    prepara(true);
    QStringList abertos;
    // Records the paths that would be opened, so no outside program starts during the test.
    rpt::setOpenFileHook([&](const QString &p) { abertos << p; });
    const QString impresso = saida.file(QStringLiteral("impresso.pdf"));
    const QString pdf = saida.file(QStringLiteral("salvo.pdf"));
    const QString xlsx = saida.file(QStringLiteral("salvo.xlsx"));
    // The answers are used up in order, one for each save dialog, so the PDF action has to be
    // triggered before the spreadsheet one.
    msgs.fileAnswers = {pdf, xlsx};
    RegistraImpressaoRelatorios();

    TfrmRelatorio janela;
    janela.rbDespesa->setChecked(true);
    janela.cboReferencia->setCurrentIndex(1);
    QString titulo;
    int paginas = -1;
    bool sobreAguarde = false;
    // Has to be armed before the click, because everything inside runs while the preview is open.
    // The results go to outer variables and are checked after it closes.
    const auto olha = testsupport::quandoAbrir<QPrintPreviewDialog>([&](QPrintPreviewDialog &p) {
        QPrintPreviewDialog *previa = &p;
        for (QWidget *w : QApplication::topLevelWidgets())
            sobreAguarde = sobreAguarde || (qobject_cast<TfrmAguardeVista *>(w) && w->isVisible());
        titulo = previa->windowTitle();
        auto *widget = previa->findChild<QPrintPreviewWidget *>();
        // Without a preview widget the count is -1, which fails the page check below instead of
        // using a null pointer.
        paginas = widget ? widget->pageCount() : -1;
        // The printer is turned to a PDF file before print(), so the pages land in impresso and no
        // real printer is needed.
        previa->printer()->setOutputFormat(QPrinter::PdfFormat);
        previa->printer()->setOutputFileName(impresso);
        if (widget)
            widget->print();
        // The two save actions are found by their text, as the other toolbar actions must not run.
        for (QAction *a : previa->findChildren<QAction *>())
            if (a->text() == QLatin1String("Salvar PDF") ||
                a->text() == QLatin1String("Salvar planilha"))
                a->trigger();
        // Closes the preview so that the click below can return.
        previa->reject();
    });
    janela.BtnImprimir->click();

    EXPECT_EQ(titulo, "Despesas de 01/01/2025 a 30/04/2025");
    EXPECT_EQ(paginas, 1);
    EXPECT_FALSE(sobreAguarde);
    QString texto = saida::pdfText(impresso);
    // The PDF text may hold the single ligature character U+FB01 where the expected file has the
    // two letters f and i.
    texto.replace(QChar(0xFB01), QStringLiteral("fi"));
    EXPECT_EQ(texto, saida::readText(dados("expected/relatorios/despesa_2bim.txt")));
    // Both sides are raw extracted text, so the ligature needs no replacing here.
    EXPECT_EQ(saida::pdfText(pdf), saida::pdfText(impresso));
    EXPECT_EQ(saida::pdfInfo(pdf, QStringLiteral("Title")), "Despesas de 01/01/2025 a 30/04/2025");
    // Only the number of cells is compared, not their contents.
    EXPECT_EQ(saida::xlsxCells(xlsx).size(),
              saida::expectedCells(dados("expected/relatorios/despesa_2bim-celulas.txt")).size());
    // Of the two saved files only the spreadsheet is opened afterwards.
    EXPECT_EQ(abertos, QStringList{xlsx});
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}

// A window that cannot be made (a missing catalogue) is reported.
TEST_F(TelaRelatorio, MissingCatalogueIsReported)
{
    prepara(false);
    // Removed after prepara has laid out the catalogues and before the window looks for them; the
    // message must name this file.
    QFile::remove(inst.pastaTabdef() + QStringLiteral("SIOPS_RECEITA_2021.XML"));
    AbreTelaRelatorio(nullptr);
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_TRUE(msgs.shown[0].text.contains(QStringLiteral("SIOPS_RECEITA_2021.XML")))
        << msgs.shown[0].text.toStdString();
}

TEST_F(TelaRelatorio, FecharClosesTheWindow)
{
    prepara(false);
    // Neither Accepted (1) nor Rejected (0), so the check cannot pass on the starting value.
    int resultado = -1;
    // exec() blocks, so the click is queued first and runs once the dialog's own event loop turns.
    QTimer::singleShot(0, [] {
        if (auto *j = qobject_cast<TfrmRelatorio *>(QApplication::activeModalWidget()))
            j->BtnFechar->click();
    });
    {
        TfrmRelatorio janela;
        resultado = janela.exec();
    }
    EXPECT_EQ(resultado, QDialog::Rejected);
    EXPECT_TRUE(msgs.shown.empty());
}

// The save dialogs start in the folder a report was last saved in, kept in
// the program's settings file from one window (and run) to the next.
TEST_F(TelaRelatorio, SaveDialogsStartInTheFolderLastSavedIn)
{
    prepara(false);
    RegistraImpressaoRelatorios();
    rpt::setOpenFileHook([](const QString &) {});
    const QString pasta = saida.path() + QStringLiteral("relatorios");
    ASSERT_TRUE(QDir().mkpath(pasta));
    // Each call makes a new window, so a folder remembered between two calls can only come from
    // outside the window. The template keyword is needed because previa has a deduced type.
    const auto imprime = [](bool xlsx) {
        const auto olha = testsupport::quandoAbrir<QPrintPreviewDialog>([xlsx](auto &previa) {
            for (QAction *a : previa.template findChildren<QAction *>())
                if (a->text() == QLatin1String(xlsx ? "Salvar planilha" : "Salvar PDF"))
                    a->trigger();
            previa.reject();
        });
        TfrmRelatorio janela;
        janela.cboReferencia->setCurrentIndex(1);
        janela.BtnImprimir->click();
    };

    msgs.fileAnswers = {pasta + QStringLiteral("/receita.pdf")};
    imprime(false);
    // An empty answer gives no path, as when the user cancels; the dialog's starting folder is
    // still recorded, and the stored folder must stay as it was.
    msgs.fileAnswers = {std::nullopt};
    imprime(true);
    ASSERT_EQ(msgs.dialogs.size(), 2u) << msgs.texts().join("\n").toStdString();
    // The suggested name is the report's title with the slashes of its dates turned into
    // underscores, as a slash would split the path.
    EXPECT_EQ(msgs.dialogs[0].directory, "Receitas de 01_01_2025 a 30_04_2025.pdf")
        << "nothing saved yet: the dialog's own folder";
    EXPECT_EQ(msgs.dialogs[1].directory, pasta + "/Receitas de 01_01_2025 a 30_04_2025.xlsx");
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/receita.pdf")));
    EXPECT_EQ(plat::IniFile(Configuracao::ArquivoSIOPS())
                  .readString(QStringLiteral("SIOPS"), QStringLiteral("PASTA_RELATORIOS")),
              pasta);
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}

// The consistency checks from the main window: both reports over the
// exercise, shown read only, printed through the report engine.

#include "JanelasFixture.h"

#include "BaseDados.h"
#include "UPrincipalSIOPS.h"
#include "UVerificacoes.h"
#include "Verificacoes_Cadastro.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Runs the checks from the real main window over two exercise databases. SetUp lays out the data
// but opens nothing, so a test can insert faulty rows with sql() before abre() makes the data
// module and the window. Printed reports are copied into impressos instead of going to a preview.
struct Verificacoes : JanelasFixture
{
    std::unique_ptr<TfrmPrincipalSIOPS2022> janela;
    std::vector<rpt::Report> impressos;

    void SetUp() override
    {
        JanelasFixture::SetUp();
        plat::formatSettings().decimalSeparator = QLatin1Char(',');
        plat::formatSettings().thousandSeparator = QLatin1Char('.');
        // Registered before abre() hands the same servicosDados to the data module.
        RegistraVerificacoesCadastro(servicosDados);
        TfrmVerificacoes::saida = [this](rpt::Report &r, QWidget *) { impressos.push_back(r); };
        // This exercise and the previous one, which the reconciliation reads.
        inst.criaExercicio(2024);
        inst.criaExercicio(2025);
        copiaCatalogos();
    }

    void abre()
    {
        mod = std::make_unique<Tdm>(servicosDados);
        janela = std::make_unique<TfrmPrincipalSIOPS2022>(servicos);
        // The global points at the window without owning it, so TearDown has to clear it.
        frmPrincipalSIOPS2022 = janela.get();
        janela->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // The window goes first, while the services it was made with still exist; then the global
        // pointer and the hook holding this fixture are cleared, before the base takes down the
        // rest.
        janela.reset();
        frmPrincipalSIOPS2022 = nullptr;
        TfrmVerificacoes::saida = nullptr;
        JanelasFixture::TearDown();
    }

    // Null when no child window is active or the active one is of another type, so tests assert on
    // it before use.
    TfrmVerificacoes *tela() const
    {
        return qobject_cast<TfrmVerificacoes *>(janela->filhaAtiva());
    }
};

} // namespace

TEST_F(Verificacoes, ConsistentExerciseSaysSo)
{
    abre();
    EXPECT_EQ(janela->VerificacoesConsistencia1->text(), "Verificações de consistência");
    janela->VerificacoesConsistencia1->trigger();
    ASSERT_NE(tela(), nullptr);
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(tela()->Memo->toPlainText(), "Nenhuma inconsistência encontrada.");
    EXPECT_TRUE(tela()->Memo->isReadOnly());
    // With no findings there is nothing to print.
    EXPECT_FALSE(tela()->BtnImprimir->isEnabled());
    EXPECT_EQ(paginas.count("TfrmVerificacoes"), 1);

    tela()->BtnFechar->click();
    liberaFechadas();
    EXPECT_EQ(janela->filhaAtiva(), nullptr);
}

TEST_F(Verificacoes, FindingsOfBothReportsAreShownAndPrinted)
{
    // Two rows are enough to give findings in both reports: the DESDIS row has a negative balance
    // and an incomplete source, the EXTRA row has no FONTE_STN. The balance -1234.5 must show as
    // -1.234,50 with the separators from SetUp.
    sql("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, SATUA, FONTE_STN) VALUES (10, 1, 'N', "
        "-1234.5, '1.500');"
        "INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO, FONTE_STN) VALUES (904, 1, '2188', NULL)");
    abre();
    janela->VerificacoesConsistencia1->trigger();
    ASSERT_NE(tela(), nullptr) << msgs.texts().join("\n").toStdString();

    // The negative balance heads the list under its seven header lines, and
    // the section of the commitments' dates ends with its blank lines.
    const QStringList contabil = {"Ficha n.º 10 --- Entidade: 1 --SALDO DE DOTAÇÃO -1.234,50", "",
                                  "", ""};
    // The forms lack every part of their sources.
    const QStringList inicioFontes = {
        "",
        "As seguintes fichas de despesa estão com a fonte iduso vazio !!!",
        "Ficha n.º 10 --- Entidade: 1",
    };
    const QStringList linhas = tela()->linhas();
    // The fixed positions checked below reach index 13: four lines from 7 to 10, then three from
    // 11 to 13. A shorter list stops here instead of being read past its end.
    ASSERT_GE(linhas.size(), 14);
    EXPECT_EQ(linhas[0], "  ********************    URGENTE ***************************");
    EXPECT_EQ(linhas.mid(7, contabil.size()), contabil);
    EXPECT_EQ(linhas.mid(11, inicioFontes.size()), inicioFontes);
    EXPECT_EQ(linhas.mid(linhas.size() - 2),
              QStringList({"As seguintes Fichas Extras estão com a Fonte STN vazia!!! ",
                           "Extra n.º 904 --- Entidade: 1"}));
    EXPECT_EQ(tela()->Memo->toPlainText(), linhas.join('\n'));

    ASSERT_TRUE(tela()->BtnImprimir->isEnabled());
    tela()->BtnImprimir->click();
    ASSERT_EQ(impressos.size(), 1u);
    const rpt::Report &r = impressos[0];
    EXPECT_EQ(r.title, "Verificações de consistência");
    EXPECT_EQ(r.header.entity, "PREFEITURA MUNICIPAL DE TESTE");
    EXPECT_EQ(r.header.exercise, "2025");
    // The loop indexes linhas by the report's rows, so the counts must agree before it starts.
    ASSERT_EQ(r.rowCount(), linhas.size());
    for (int i = 0; i < r.rowCount(); ++i)
        EXPECT_EQ(r.value(i, "LINHA").toString(), linhas[i]) << i;
}

TEST(RelatorioVerificacoes, LinesWithBreaksPrintAsSeveralRows)
{
    // CR LF counts as one break and a lone CR as one too, and a break at the end leaves an empty
    // row. The first text gives three rows, the second four and "fim" one, eight in all; blanks
    // around the text are kept.
    const rpt::Report r = RelatorioVerificacoes(
        {"Ficha Desp. n.º 9001 --- Ficha Extra: 903 --- Entidade: 1  \r\nSolução\r\n",
         "ENTIDADE:1->   EMPENHO:000007/OR\r     EMPENHADO:1,00\r\r", "fim"},
        "E", "2025");
    QStringList l;
    for (int i = 0; i < r.rowCount(); ++i)
        l << r.value(i, "LINHA").toString();
    EXPECT_EQ(l, QStringList({"Ficha Desp. n.º 9001 --- Ficha Extra: 903 --- Entidade: 1  ",
                              "Solução", "", "ENTIDADE:1->   EMPENHO:000007/OR",
                              "     EMPENHADO:1,00", "", "", "fim"}));
    EXPECT_TRUE(r.summaryCaption.isEmpty());
}

#include "RelacionarFixture.h"

#include "../siops/ElementosSaudeReferencia.h"
#include "Clique.h"
#include "JanelasSIOPS.h"
#include "OutputFiles.h"
#include "ReportFiles.h"
#include "UAguardeVista.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabBar>

using Pagina = TdmRelacionar::Pagina;

namespace {

struct Relacionar : FixtureRelacionar
{
};

const QStringList kReceita = {"FICHA", "CODRE", "CONTA_SIOPS_2016"};
const QStringList kDespesa = {"CATEC", "CONTA_SIOPS_2016"};
const QStringList kDeducao = {"FICHA", "CODRE_REF", "CONTA_SIOPS"};

} // namespace

// The page the main window chose, its tabs captioned with the exercises, the
// rows of the current exercise in the editor's order with their columns, and
// the codes shown through the page's mask. Opening leaves the shared
// exercise connection alone: other windows' work on it goes on.
TEST_F(Relacionar, OpensOnTheChosenPageWithTheTabsOfBothExercises)
{
    preparaBases();
    mod->Conexao.startTransaction();
    TFRelacionar &j = abre(Pagina::Receita);
    EXPECT_TRUE(mod->Conexao.inTransaction()) << "the shared connection was dropped";
    mod->Conexao.rollback();

    EXPECT_EQ(j.windowTitle(), "(ZELT - SIOPS)");
    EXPECT_EQ(j.lblTitulo->text(), "Relacionamento");
    EXPECT_TRUE(j.RzPageControlTipo->tabBar()->isHidden());
    EXPECT_EQ(j.RzPageControlTipo->currentWidget(), j.TabSheetReceita);
    EXPECT_EQ(j.RzPageControlR->tabText(0), "Bimestral - Exercicio Atual - 2025");
    EXPECT_EQ(j.RzPageControlR->tabText(1),
              "Bimestral - Exercicio Seguinte (Valores Orçados) - 2026");
    EXPECT_TRUE(j.RzPageControlR->isTabVisible(1));
    EXPECT_EQ(j.RzPageControlR->currentIndex(), 0);
    EXPECT_EQ(j.StatusBar1->text(), "6 Registro Encontrados...");
    EXPECT_EQ(linhasDe(j.dados.cdsRECEITA, kReceita),
              (QStringList{"105 1118.01.1.1 null", "101 1718.01.2.1 null",
                           "102 1718.01.2.1.01 null", "103 1718.01.2.1.02 17180151",
                           "104 1718.03.1.1 17180311", "106 1728.01.1.1 99999999"}));
    plat::DataSetModel *m = j.Modelo(Pagina::Receita, TdmRelacionar::Atual);
    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c)
        titulos << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Código SIOPS [F2]", "FICHA", "CÓDIGO", "DESCRIÇÃO"}));
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(paginas, QStringList{"TFRelacionar"});

    // The stored code has no points; the grid and the listing show the mask.
    EXPECT_EQ(TdmRelacionar::CodigoExibido(Pagina::Receita, TdmRelacionar::Atual, "17180151"),
              "1718.01.5.1");
    EXPECT_EQ(TdmRelacionar::CodigoExibido(Pagina::Despesa, TdmRelacionar::Atual, "3390390000"),
              "3.3.90.39.00.00");
    EXPECT_EQ(TdmRelacionar::CodigoExibido(Pagina::Receita, TdmRelacionar::Seguinte, "17180151"),
              "17180151");
    EXPECT_EQ(AplicaMascara("171801219", "9999.99.9.9"), "1718.01.2.1"
                                                         "9")
        << "a longer code keeps what the mask has no place for";
    EXPECT_EQ(AplicaMascara("1718", "9999.99.9.9"), "1718");
}

TEST_F(Relacionar, WithoutTheNextExerciseOnlyTheCurrentTabsShow)
{
    preparaBases(false);
    TFRelacionar &j = abre(Pagina::Despesa);
    EXPECT_EQ(j.RzPageControlTipo->currentWidget(), j.TabSheetDespesa);
    EXPECT_FALSE(j.RzPageControlD->isTabVisible(1));
    EXPECT_FALSE(j.RzPageControlR->isTabVisible(1));
    EXPECT_EQ(linhasDe(j.dados.cdsDESPESA, kDespesa),
              (QStringList{"339030 null", "33903001 null", "33903002 3390390000",
                           "339039 3390390000", "449052 4490520000"}));
    EXPECT_EQ(j.dados.cdsDESPESA.fieldByName("NOME")->asString(), "MATERIAL DE CONSUMO")
        << "element names are shown in upper case";
}

// The expense tabs over a chart of elements with title lines, an element no
// record uses and one only a commitment uses (its record keeps modality 91):
// the rows the elements tested one by one gave, in their order, read while
// the wait window is up, at opening and when the next exercise's tab is
// entered.
TEST_F(Relacionar, TheExpenseTabsListTheUsedElementsWhileTheWaitWindowIsUp)
{
    preparaBases();
    sql(QStringLiteral(
        "INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3', 'Despesas Correntes');"
        "INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3390', 'Aplicacoes Diretas');"
        "INSERT INTO TABCATEC (CATEC, NOME) VALUES ('339014', 'Diarias');"
        "INSERT INTO TABCATEC (CATEC, NOME) VALUES ('339093', 'Indenizacoes');"
        "INSERT INTO DESDIS (FICHA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, MODALIDADE, EXTRA) "
        "VALUES (308, '339014', '1.500', '10', '301', 91, 'N');"
        "INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (1, 308, 100, '2025-03-01');"));
    // Whether the wait window is up as each expense tab's rows come in.
    std::vector<bool> aguardeNaLeitura;
    const auto observa = [&](plat::DataSet &) {
        bool visivel = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            visivel = visivel || (qobject_cast<TfrmAguardeVista *>(w) && w->isVisible());
        aguardeNaLeitura.push_back(visivel);
    };
    janela = std::make_unique<TFRelacionar>();
    janela->dados.cdsDESPESA.afterOpen = observa;
    janela->dados.cdsDESPESA_S.afterOpen = observa;
    janela->Prepara(QStringLiteral("Relacionamento"), Pagina::Despesa, true);
    janela->show();
    TFRelacionar &j = *janela;

    EXPECT_EQ(linhasDe(j.dados.cdsDESPESA, kDespesa),
              (QStringList{"339014 null", "339030 null", "33903001 null", "33903002 3390390000",
                           "339039 3390390000", "449052 4490520000"}));
    EXPECT_EQ(j.StatusBar1->text(), "6 Registro Encontrados...");
    const QStringList vistas = linhasDe(j.dados.cdsDESPESA, {"CONTA_SIOPS_2016", "CATEC", "NOME"});
    QStringList elementoAElemento = linhas(referencia::DespesaPorElemento());
    elementoAElemento.replaceInStrings(QStringLiteral("|"), QStringLiteral(" "));
    EXPECT_EQ(vistas, elementoAElemento);

    j.RzPageControlD->setCurrentIndex(1);
    EXPECT_EQ(linhasDe(j.dados.cdsDESPESA_S, kDespesa),
              (QStringList{"339030 null", "449052 4490520000"}));
    EXPECT_EQ(aguardeNaLeitura, (std::vector<bool>{true, true}));
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}

// A missing catalogue is told at opening; the rows are there, unchecked.
TEST_F(Relacionar, AMissingCatalogueIsToldAndTheRowsStay)
{
    preparaBases();
    QFile::remove(inst.pastaTabdef() + XML_RECEITA());
    TFRelacionar &j = abre(Pagina::Receita);
    EXPECT_EQ(msgs.texts(), QStringList{MensagemCatalogoAusente()});
    EXPECT_EQ(msgs.texts().first(), "Tabdef está desatualizado! Atualize o Modulo \"Definição das "
                                    "Tabelas\"!\rO seguinte erro ocorreu: Arquivo XML não "
                                    "Encontrado");
    EXPECT_EQ(j.dados.cdsRECEITA.recordCount(), 6);
    EXPECT_TRUE(j.dados.CodigoValido("99999999")) << "nothing to check against";

    msgs.clear();
    FixtureRelacionar::tecla(j.DBGridR_BIM, Qt::Key_F2);
    EXPECT_EQ(msgs.texts(), QStringList{MensagemCatalogoAusente()});
}

// F2 opens the pick list on the first characters of the row's code; the
// chosen line goes to the row and to every row under its code that had no
// line yet; a related row keeps its own. Nothing reaches the database.
TEST_F(Relacionar, F2RelatesTheRowAndTheUnrelatedCodesUnderIt)
{
    preparaBases();
    TFRelacionar &j = abre(Pagina::Receita);
    ListaVista vista;
    escolheNaLista(QString(), QStringLiteral("17180121"), &vista);
    j.DBGridR_BIM->selectRow(1); // 101 1718.01.2.1
    tecla(j.DBGridR_BIM, Qt::Key_F2);

    EXPECT_EQ(vista.preset, "17180") << "the first six characters, without their points";
    EXPECT_EQ(vista.titulo, "Lista de Códigos da Receita do SIOPS");
    EXPECT_EQ(vista.status, "1718.01.2.1 - FPM");
    EXPECT_EQ(vista.mostrados, (QStringList{"17180121", "171801219", "17180151", "17180311"}));
    EXPECT_EQ(linhasDe(j.dados.cdsRECEITA, kReceita),
              (QStringList{"105 1118.01.1.1 null", "101 1718.01.2.1 17180121",
                           "102 1718.01.2.1.01 17180121", "103 1718.01.2.1.02 17180151",
                           "104 1718.03.1.1 17180311", "106 1728.01.1.1 99999999"}));
    EXPECT_EQ(j.dados.cdsRECEITA.fieldByName("FICHA")->asInteger(), 101);
    EXPECT_EQ(j.DBGridR_BIM->currentIndex().row(), 1);
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(j.dados.cdsRECEITA.changeCount(), 2);
    EXPECT_EQ(linhas("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA IN (101, 102)", 2025),
              (QStringList{"null", "null"}));

    // The expense element of the current exercise opens the whole catalogue
    // and hands its line to the elements under it.
    j.Prepara(QStringLiteral("Despesa"), Pagina::Despesa, true);
    j.dados.Abre(Pagina::Despesa, TdmRelacionar::Atual);
    escolheNaLista(QString(), QStringLiteral("3390300000"), &vista);
    j.DBGridD_BIM->selectRow(0);
    tecla(j.DBGridD_BIM, Qt::Key_F2);
    EXPECT_EQ(vista.preset, "");
    EXPECT_EQ(vista.titulo, "Lista de Códigos da Despesa do SIOPS");
    EXPECT_EQ(vista.status, "339030 - MATERIAL DE CONSUMO");
    EXPECT_EQ(vista.mostrados.size(), 9);
    EXPECT_EQ(linhasDe(j.dados.cdsDESPESA, kDespesa),
              (QStringList{"339030 3390300000", "33903001 3390300000", "33903002 3390390000",
                           "339039 3390390000", "449052 4490520000"}));
}

// A title line, and on the deduction page a line outside the deductions, are
// refused with their message; the row stays as it was.
TEST_F(Relacionar, TitleLinesAndLinesOutsideTheDeductionsAreRefused)
{
    struct Caso
    {
        Pagina pagina;
        const char *grade;
        int linha;
        const char *filtro;
        const char *escolhido;
        const char *mensagem;
    };
    const Caso casos[] = {
        {Pagina::Receita, "DBGridR_BIM", 0, "17", "17000000",
         "A Conta Relacionada Não Pode Ser Título!"},
        {Pagina::Deducao, "DBGridDEDUZ_ANU", 0, nullptr, "49000000",
         "A Conta Relacionada Não Pode Ser Título!"},
        {Pagina::Deducao, "DBGridDEDUZ_ANU", 0, "11", "11120200",
         "A Conta Relacionada Não é um Conta de Dedução!"},
    };
    preparaBases();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escolhido);
        msgs.clear();
        TFRelacionar &j = abre(c.pagina);
        auto *grade = j.findChild<QTableView *>(QString::fromLatin1(c.grade));
        ASSERT_NE(grade, nullptr);
        auto *modelo = qobject_cast<plat::DataSetModel *>(grade->model());
        plat::ClientDataSet &cds = *modelo->dataSet();
        const QStringList antes = linhasDe(cds, {TdmRelacionar::CampoRelacao(c.pagina)});
        escolheNaLista(c.filtro ? QString::fromLatin1(c.filtro) : QString(),
                       QString::fromLatin1(c.escolhido));
        grade->selectRow(c.linha);
        tecla(grade, Qt::Key_F2);
        ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join("\n").toStdString();
        EXPECT_EQ(msgs.shown[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(msgs.shown[0].caption, "Atenção");
        EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Information);
        EXPECT_EQ(linhasDe(cds, {TdmRelacionar::CampoRelacao(c.pagina)}), antes);
        EXPECT_EQ(cds.changeCount(), 0);
    }

    // A deduction line is taken for the one row (no codes under it).
    TFRelacionar &j = abre(Pagina::Deducao);
    EXPECT_EQ(j.RzPageControlA->currentIndex(), 1) << "the next exercise's deductions";
    EXPECT_FALSE(j.RzPageControlA->isTabVisible(0));
    ListaVista vista;
    escolheNaLista(QString(), QStringLiteral("49900000"), &vista);
    j.DBGridDEDUZ_ANU->selectRow(0);
    tecla(j.DBGridDEDUZ_ANU, Qt::Key_F2);
    EXPECT_EQ(vista.preset, "49");
    EXPECT_EQ(vista.mostrados, (QStringList{"49000000", "49510000", "49900000"}));
    EXPECT_EQ(
        linhasDe(j.dados.cdsDEDUZ_S, kDeducao),
        (QStringList{"201 9510.01 49900000", "202 9510.02 49510000", "202 9510.03 49000000"}));
}

// Leaving a tab with edits asks first, before the other tab is loaded or
// shown: Cancel stays on the tab with the edits, Yes saves them (without the
// notice of "&Salvar"), No leaves them behind, and entering the tab again
// reloads it without them. Asked for a click on the tab and for the keys of
// the tab bar alike.
TEST_F(Relacionar, LeavingATabWithEditsAsksWhetherToSaveThem)
{
    preparaBases();
    TFRelacionar &j = abre(Pagina::Receita);
    QCoreApplication::processEvents();
    j.DBGridR_BIM->selectRow(4); // 104 SUS 17180311
    j.LimparaCampo1->trigger();
    EXPECT_EQ(j.dados.cdsRECEITA.changeCount(), 1);

    // What the window shows while the question is up.
    struct Observa : plat::ScriptedMessageService
    {
        std::function<void()> aoPerguntar;
        plat::MsgResult show(const plat::MessageBox &b) override
        {
            aoPerguntar();
            return ScriptedMessageService::show(b);
        }
    } observa;
    plat::ScopedMessageService guarda(&observa);
    QStringList vistos;
    observa.aoPerguntar = [&] {
        vistos << QStringLiteral("aba %1%2 seguinte %3")
                      .arg(j.RzPageControlR->currentIndex())
                      .arg(j.RzPageControlR->currentWidget() == j.TabSheetR_BIM ? " atual" : "")
                      .arg(j.dados.cdsRECEITA_S.active() ? "carregada" : "fechada");
    };
    QTabBar *barra = j.RzPageControlR->tabBar();
    const auto clica = [&](int aba) { testsupport::clica(barra, barra->tabRect(aba).center()); };

    observa.answers = {plat::MsgResult::Cancel};
    clica(1);
    EXPECT_EQ(vistos.join(" | ").toStdString(), "aba 0 atual seguinte fechada");
    ASSERT_EQ(observa.shown.size(), 1u);
    EXPECT_EQ(observa.shown[0].text, "Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");
    EXPECT_EQ(observa.shown[0].caption, "Atenção");
    EXPECT_EQ(observa.shown[0].buttons, plat::MsgButtons::YesNoCancel);
    EXPECT_EQ(j.RzPageControlR->currentIndex(), 0);
    EXPECT_EQ(j.RzPageControlR->currentWidget(), j.TabSheetR_BIM);
    EXPECT_FALSE(j.dados.cdsRECEITA_S.active());
    EXPECT_EQ(j.dados.cdsRECEITA.changeCount(), 1) << "the edit stays";
    EXPECT_FALSE(j.RegPendenteSalvar);

    vistos.clear();
    observa.clear();
    observa.answers = {plat::MsgResult::Yes};
    clica(1);
    EXPECT_EQ(vistos.join(" | ").toStdString(), "aba 0 atual seguinte fechada");
    EXPECT_EQ(observa.texts(),
              QStringList{"Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"});
    EXPECT_EQ(j.RzPageControlR->currentIndex(), 1);
    EXPECT_EQ(linhas("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 104", 2025),
              QStringList{"null"});
    EXPECT_FALSE(j.RegPendenteSalvar);
    EXPECT_EQ(j.StatusBar1->text(), "2 Registro Encontrados...");
    EXPECT_EQ(linhasDe(j.dados.cdsRECEITA_S, kReceita),
              (QStringList{"201 1118.01.1.1 11180111", "202 1718.01.2.1 null"}));

    // No, from the keyboard: the edit stays behind and is gone when the tab
    // is entered again.
    observa.clear();
    j.DBGrid1->selectRow(0);
    j.LimparaCampo1->trigger();
    observa.answers = {plat::MsgResult::No};
    tecla(barra, Qt::Key_Left);
    EXPECT_EQ(observa.texts(),
              QStringList{"Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"});
    EXPECT_EQ(j.RzPageControlR->currentIndex(), 0);
    observa.clear();
    clica(1);
    EXPECT_TRUE(observa.shown.empty()) << "the current exercise's tab has nothing pending";
    EXPECT_EQ(linhasDe(j.dados.cdsRECEITA_S, kReceita),
              (QStringList{"201 1118.01.1.1 11180111", "202 1718.01.2.1 null"}));
    EXPECT_EQ(linhas("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 201", 2026),
              QStringList{"11180111"});
}

// "Limpar Todos [SIOPS]" and "&Salvar": every relationship of the tab is
// null in its database (the expense elements outside health keep theirs),
// and the notice names the exercise.
TEST_F(Relacionar, ClearingAllThenSavingEmptiesTheTabsRelationships)
{
    struct Caso
    {
        Pagina pagina;
        TdmRelacionar::Aba aba;
        int ano;
        const char *consulta;
        QStringList esperado;
        const char *aviso;
    };
    const Caso casos[] = {
        {Pagina::Despesa,
         TdmRelacionar::Atual,
         2025,
         "SELECT CATEC, CONTA_SIOPS_2016 FROM TABCATEC ORDER BY CATEC",
         // 319011 is only on an extra-budget record: not on the page
         {"319011|3190110000", "339030|null", "33903001|null", "33903002|null", "339036|null",
          "339039|null", "449052|null"},
         "Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]"},
        {Pagina::Deducao,
         TdmRelacionar::Seguinte,
         2026,
         "SELECT CODRE_REF, CONTA_SIOPS FROM RECORC_DEDUCOES ORDER BY CODRE_REF",
         // 9710.01 is not a FUNDEB deduction: not on the page
         {"9510.01|null", "9510.02|null", "9510.03|null", "9710.01|49900000"},
         "Alteração Salva Com Sucesso [Anual - Exercicio Seguinte]"},
    };
    preparaBases();
    sql("UPDATE TABCATEC SET CONTA_SIOPS_2016 = '3190110000' WHERE CATEC = '319011'");
    sqlSeguinte("UPDATE RECORC_DEDUCOES SET CONTA_SIOPS = '49900000' WHERE CODRE_REF = '9710.01'");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        msgs.clear();
        TFRelacionar &j = abre(c.pagina);
        ASSERT_EQ(j.AbaAtiva(), c.aba);
        j.LimparTodosSIOPS1->trigger();
        j.btnOK->click();
        EXPECT_EQ(linhas(QString::fromLatin1(c.consulta), c.ano), c.esperado);
        ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join("\n").toStdString();
        EXPECT_EQ(msgs.shown[0].text, QString::fromUtf8(c.aviso));
        EXPECT_EQ(msgs.shown[0].caption, "Atenção");
        EXPECT_EQ(j.dados.Dados(c.pagina, c.aba).changeCount(), 0);
    }

    // Nothing changed: an empty save, with its notice.
    msgs.clear();
    janela->btnOK->click();
    EXPECT_EQ(msgs.texts(),
              QStringList{"Alteração Salva Com Sucesso [Anual - Exercicio Seguinte]"});
}

// A save in which one row fails writes nothing of the tab, on either
// database: every failed row is told, the edits stay pending, no success
// notice; closing with them asks, and a save that fails keeps the window.
TEST_F(Relacionar, ASaveWithAFailingRowLeavesTheDatabaseAsItWasAndTheEditsPending)
{
    preparaBases();
    TFRelacionar &j = abre(Pagina::Receita);
    escolheNaLista(QString(), QStringLiteral("11180111"));
    j.DBGridR_BIM->selectRow(0); // 105 IPTU
    tecla(j.DBGridR_BIM, Qt::Key_F2);
    j.DBGridR_BIM->selectRow(4); // 104 SUS
    j.LimparaCampo1->trigger();
    sql("DELETE FROM RECDIS WHERE FICHA = 105"); // someone else removed it
    j.btnOK->click();
    ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(msgs.shown[0].text, "Não foi possível salvar as alterações: nada foi gravado e elas "
                                  "continuam pendentes.\rFicha 105: Record not found or changed "
                                  "by another user");
    EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Error);
    EXPECT_EQ(linhas("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 104", 2025),
              QStringList{"17180311"});
    EXPECT_EQ(j.dados.cdsRECEITA.changeCount(), 2);

    // The next exercise's expense tab, on its own database.
    msgs.clear();
    j.Prepara(QStringLiteral("Despesa"), Pagina::Despesa, true);
    j.RzPageControlD->setCurrentIndex(1);
    EXPECT_EQ(linhasDe(j.dados.cdsDESPESA_S, kDespesa),
              (QStringList{"339030 null", "449052 4490520000"}));
    escolheNaLista(QString(), QStringLiteral("3390300000"));
    j.DBGridD_ANU->selectRow(0);
    tecla(j.DBGridD_ANU, Qt::Key_F2);
    j.DBGridD_ANU->selectRow(1);
    j.LimparaCampo1->trigger();
    sqlSeguinte("UPDATE TABCATEC SET CATEC = '44905299' WHERE CATEC = '449052'");
    msgs.clear();
    j.btnOK->click();
    ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join("\n").toStdString();
    EXPECT_TRUE(msgs.shown[0].text.endsWith(
        "\rElemento 449052: Record not found or changed by another user"))
        << msgs.shown[0].text.toStdString();
    EXPECT_EQ(linhas("SELECT CATEC, CONTA_SIOPS_2016 FROM TABCATEC ORDER BY CATEC", 2026),
              (QStringList{"339030|null", "44905299|4490520000"}));
    EXPECT_EQ(j.dados.cdsDESPESA_S.changeCount(), 2);

    // Closing: Yes tries the save again, which fails: the window stays.
    msgs.clear();
    msgs.answers = {plat::MsgResult::Yes};
    j.btncancelar->click();
    EXPECT_TRUE(j.isVisible());
    EXPECT_EQ(msgs.texts().first(), "Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");
    EXPECT_EQ(j.dados.cdsDESPESA_S.changeCount(), 2);
    // No: the window goes, the edits with it.
    msgs.clear();
    msgs.answers = {plat::MsgResult::No};
    j.btncancelar->click();
    EXPECT_FALSE(j.isVisible());
    EXPECT_EQ(linhas("SELECT CATEC, CONTA_SIOPS_2016 FROM TABCATEC ORDER BY CATEC", 2026),
              (QStringList{"339030|null", "44905299|4490520000"}));
}

// The colours of the grids: alternating rows; the code cell red when empty
// or not a line of the page's catalogue that can be related (on the
// deduction page too); the selected row's other cells orange.
TEST_F(Relacionar, GridsPaintCodesThatAreNoCatalogueLineInRed)
{
    struct Caso
    {
        Pagina pagina;
        const char *grade;
        int linha;
        bool valido;
    };
    const Caso casos[] = {
        {Pagina::Receita, "DBGridR_BIM", 0, false},     // empty
        {Pagina::Receita, "DBGridR_BIM", 3, true},      // 17180151
        {Pagina::Receita, "DBGridR_BIM", 5, false},     // 99999999
        {Pagina::Deducao, "DBGridDEDUZ_ANU", 1, true},  // 49510000
        {Pagina::Deducao, "DBGridDEDUZ_ANU", 2, false}, // 49000000, a title
    };
    preparaBases();
    const QColor vermelho(255, 128, 128);
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.grade) + " " + std::to_string(c.linha));
        TFRelacionar &j = abre(c.pagina);
        j.resize(900, 500);
        auto *g = j.findChild<QTableView *>(QString::fromLatin1(c.grade));
        g->selectRow(c.linha == 0 ? 1 : 0);
        QCoreApplication::processEvents();
        const QImage img = g->viewport()->grab().toImage();
        auto cor = [&](int linha, int coluna) {
            const QRect r = g->visualRect(g->model()->index(linha, coluna));
            return QColor(img.pixel(r.right() - 2, r.center().y()));
        };
        const int recno = c.linha + 1;
        EXPECT_EQ(cor(c.linha, 0),
                  c.valido ? TFRelacionar::CorCelula(recno, true, true, false) : vermelho);
        EXPECT_EQ(cor(c.linha, 2), recno % 2 ? QColor(223, 223, 206) : QColor(249, 249, 247));
        const int selecionada = c.linha == 0 ? 1 : 0;
        EXPECT_EQ(cor(selecionada, 2), QColor(255, 177, 100));
    }
    SalvaImagem(*janela, "relacionar_deducoes");
}

// The listing of the tab's rows, with the page's mask on the SIOPS code, as
// the preview would print it.
TEST_F(Relacionar, ListingsPrintTheTabsRowsWithTheirCodesInTheMask)
{
    struct Caso
    {
        Pagina pagina;
        int aba;
        QStringList texto;
    };
    const Caso casos[] = {
        {Pagina::Receita,
         0,
         {"[página 1]", "PREFEITURA MUNICIPAL DE TESTE", "Exercício: 2025",
          "CNPJ: 12.345.678/0001-90 Página 1 de 1", "Relacionamento das Tabelas [Receita]",
          "Código Siops Ficha Código da Receita Descrição da Receita", "105 1118.01.1.1 IPTU",
          "101 1718.01.2.1 FPM", "102 1718.01.2.1.01 FPM COTA MENSAL",
          "1718.01.5.1 103 1718.01.2.1.02 FPM DEZEMBRO",
          "1718.03.1.1 104 1718.03.1.1 SUS MANUTENCAO", "9999.99.9.9 106 1728.01.1.1 ICMS"}},
        {Pagina::Despesa,
         1,
         {"[página 1]", "PREFEITURA MUNICIPAL DE TESTE", "Exercício: 2025",
          "CNPJ: 12.345.678/0001-90 Página 1 de 1", "Relacionamento das Tabelas [Despesa]",
          "Código Siops Código da Despesa Descrição da Despesa", "339030 MATERIAL DE CONSUMO",
          "4.4.90.52.00.00 449052 EQUIPAMENTOS"}},
    };
    preparaBases();
    std::vector<rpt::Report> impressos;
    TFRelacionar::saida = [&](rpt::Report &r) { impressos.push_back(r); };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.aba);
        impressos.clear();
        TFRelacionar &j = abre(c.pagina);
        j.Abas(c.pagina)->setCurrentIndex(c.aba);
        j.BntImprimir->click();
        ASSERT_EQ(impressos.size(), 1u) << msgs.texts().join("\n").toStdString();
        const QString pdf = saida.file(QStringLiteral("listagem.pdf"));
        rpt::savePdf(impressos[0], pdf);
        EXPECT_EQ(::saida::pdfText(pdf).split('\n', Qt::SkipEmptyParts), c.texto);
    }
    // The deduction page prints nothing.
    impressos.clear();
    abre(Pagina::Deducao).BntImprimir->click();
    EXPECT_TRUE(impressos.empty());
}

// The main window's three entries open the editor on their page, with the
// title, without the tabs of the other pages and with the buttons of the
// automatic relationship and the exchange file where they belong.
TEST_F(Relacionar, TheMainWindowsEntriesOpenTheEditorOnTheirPage)
{
    preparaBases();
    RegistraJanelasRelacionamento(servicos);
    TfrmPrincipalSIOPS2022 principal(servicos);
    principal.show();
    struct Caso
    {
        QAction *entrada;
        const char *titulo;
        QWidget *TFRelacionar::*pagina;
        bool botoes;
    };
    const Caso casos[] = {
        {principal.Relacionamentoda1, "Relacionamento dos Códigos SIOPS [RECEITA]",
         &TFRelacionar::TabSheetReceita, true},
        {principal.RelacionamentodaReceitadeDeduoAdmDireta1,
         "Relacionamento dos Códigos SIOPS [RECEITA DEDUÇÃO]", &TFRelacionar::TabSheetDeduz, false},
        {principal.RelacionamentodaDespesaAdmDireta1, "Relacionamento dos Códigos SIOPS [DESPESA]",
         &TFRelacionar::TabSheetDespesa, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        // The deduction entry is hidden (and so disabled) in the menu.
        EXPECT_EQ(c.entrada->isEnabled(), c.entrada->isVisible());
        bool visto = false;
        responde<TFRelacionar>([&](TFRelacionar &j) {
            visto = true;
            EXPECT_EQ(j.lblTitulo->text(), QString::fromUtf8(c.titulo));
            EXPECT_EQ(j.RzPageControlTipo->currentWidget(), j.*c.pagina);
            EXPECT_TRUE(j.RzPageControlTipo->tabBar()->isHidden());
            EXPECT_EQ(j.BitRelacionar->isVisibleTo(&j), c.botoes);
            EXPECT_EQ(j.BntExportar->isVisibleTo(&j), c.botoes);
            EXPECT_EQ(j.BntImportar->isVisibleTo(&j), c.botoes);
            j.btncancelar->click();
        });
        c.entrada->trigger();
        EXPECT_TRUE(visto);
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}

// The demo installation opens the editor on related and unrelated codes in
// both exercises.
TEST_F(Relacionar, TheDemoHasRelatedAndUnrelatedCodesInBothExercises)
{
    preparaDemo();
    for (Pagina pagina : {Pagina::Receita, Pagina::Despesa}) {
        TFRelacionar &j = abre(pagina);
        for (int aba : {1, 0}) {
            SCOPED_TRACE(int(pagina) * 10 + aba);
            j.Abas(pagina)->setCurrentIndex(aba);
            const QStringList codigos = linhasDe(j.dados.Dados(pagina, TdmRelacionar::Aba(aba)),
                                                 {TdmRelacionar::CampoRelacao(pagina)});
            EXPECT_TRUE(codigos.contains("null"));
            EXPECT_GT(codigos.count() - codigos.count("null"), 2);
        }
        SalvaImagem(j, pagina == Pagina::Receita ? "relacionar_demo_receita"
                                                 : "relacionar_demo_despesa");
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}

// The two parameter windows: what they show, what they write, and the
// audit row each change leaves.

#include "JanelasFixture.h"

#include "BaseDados.h"
#include "JanelasSIOPS.h"
#include "LocalizaEmpresa.h"
#include "SqlQuery.h"
#include "UPrincipalSIOPS.h"
#include "paramSIOPS.h"
#include "paramSIOPSArquivos.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString escolhaEntidade = QStringLiteral("Por favor, escolha uma entidade da saúde.");
const QString salvoComSucesso = QStringLiteral("Salvo com sucesso!");

// Answers the entity search that the next step opens.
void respondeBusca(bool ok, int linha)
{
    // This only queues the answer, so it must be called before the step that opens the search: a
    // modal window holds that step until it closes. The row is selected first because OK takes the
    // selected entity.
    JanelasFixture::responde<TFrmPesquisaEmpresa>([ok, linha](TFrmPesquisaEmpresa &p) {
        p.gridpesquisa->selectRow(linha);
        (ok ? p.btnOk : p.btnCancela)->click();
    });
}

// Both windows are tested on one exercise database with two entities, and the results are read
// back with SQL from the tables instead of from the windows.
struct Param : JanelasFixture
{
    void SetUp() override
    {
        JanelasFixture::SetUp();
        prepara("GO", false);
        // The names matter as well as the codes: the search lists by name, so entity 2 (FUNDO DE
        // SAÚDE) comes before entity 1 (PREFEITURA) and is row 0.
        sql(QStringLiteral(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1);"
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'FUNDO DE SAÚDE', 2);"));
    }

    // The audit rows: user, action, kind, code.
    QStringList log()
    {
        // Ordered by key, so last() is the newest row. ACAO comes back with a trailing blank,
        // which the expected strings keep ("ALTEROU ").
        return linhas(
            QStringLiteral("SELECT USUARIO, ACAO, TIPO, CODIGO FROM LOG ORDER BY PK_LOG"));
    }
    QStringList parametros()
    {
        // A row reads as code, flag, entity: "1|null|2" is row 1 with no choice made yet and
        // entity 2.
        return linhas(
            QStringLiteral("SELECT CODIGO, USA_FUNDO, CODIGO_EMPRESA FROM PARAMSIOPS ORDER BY 1"));
    }
};

} // namespace

TEST_F(Param, ModuleParameterStoresTheFlagInEveryEntityRowAndLogsIt)
{
    // One more CADCLI row, so that the single value SELECT DISTINCT returns below shows the save
    // reached this row too.
    sql("INSERT INTO CADCLI (CGC, CLNT1, MEXER, EST) VALUES ('2', 'OUTRA LINHA', '2025', 'GO')");
    struct Caso
    {
        // The stored flag before the window opens; a null pointer stands for SQL NULL, which is a
        // different case from the empty string.
        const char *antes;
        bool marca;
        // The last case clicks nothing: "" shows as unchecked, which is already the wanted state,
        // yet OK must still store "N" and log it.
        const char *gravado;
    } casos[] = {{"N", true, "S"}, {"S", false, "N"}, {nullptr, true, "S"}, {"", false, "N"}};
    QStringList esperado;
    for (const Caso &c : casos) {
        sql(c.antes ? QStringLiteral("UPDATE CADCLI SET SIOPS_FONTE = '%1'").arg(c.antes)
                    : QStringLiteral("UPDATE CADCLI SET SIOPS_FONTE = NULL"));
        TFrmParamSIOPS w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "Na Geração..");
        EXPECT_EQ(w.lblCabecalho->text(), "Nos Relatórios ...");
        EXPECT_EQ(w.grupo->title(), "Desconsiderar a FONTE_STN  de Recursos de anos anteriores?");
        // Only "S" shows as checked; "N", the empty string and NULL all show as "Não" in red.
        const bool marcado = c.antes && QString::fromLatin1(c.antes) == "S";
        EXPECT_EQ(w.chSIOPS_FONTE->isChecked(), marcado) << (c.antes ? c.antes : "null");
        EXPECT_EQ(w.chSIOPS_FONTE->text(), marcado ? "Sim" : "Não");
        EXPECT_EQ(w.chSIOPS_FONTE->palette().color(QPalette::WindowText),
                  marcado ? QColor(0, 0, 255) : QColor(255, 0, 0));
        // A click toggles the box, so it is clicked only when the state shown differs from the one
        // wanted.
        if (marcado != c.marca)
            w.chSIOPS_FONTE->click();
        EXPECT_EQ(w.chSIOPS_FONTE->text(), c.marca ? "Sim" : "Não");
        w.BitBtn1->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_FALSE(dm->qrCliente.active()) << "read again on its next use";
        EXPECT_EQ(linhas("SELECT DISTINCT SIOPS_FONTE FROM CADCLI"),
                  QStringList{QString::fromLatin1(c.gravado)});
        esperado << QStringLiteral("ADMIN|ALTEROU |CADCLI|SIOPS_FONTE = ") +
                        QString::fromLatin1(c.gravado);
    }
    EXPECT_EQ(log(), esperado);
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM LOG WHERE DATA = CURRENT_DATE"), QStringList{"4"});

    // Cancel writes nothing.
    TFrmParamSIOPS w;
    w.show();
    // The last case left "N", so this click checks the box; finding "N" afterwards shows that the
    // choice was dropped.
    w.chSIOPS_FONTE->click();
    w.BitBtn2->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(linhas("SELECT DISTINCT SIOPS_FONTE FROM CADCLI"), QStringList{"N"});
    EXPECT_EQ(log().size(), 4);
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    // Four windows from the cases and the cancelled one: each window shown counts as one page
    // view.
    EXPECT_EQ(paginas.count("TFrmParamSIOPS"), 5);
}

TEST_F(Param, FileSettingsChooseTheHealthEntityAndLogTheChange)
{
    // The row names an entity but its flag is null, which is why neither radio button is checked
    // below.
    EXPECT_EQ(parametros(), QStringList{"1|null|2"});
    {
        TFrmParamSIOPSArquivos w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "Na Geração..");
        EXPECT_EQ(w.lblCabecalho->text(), "Para os Arquivos ...");
        EXPECT_EQ(w.DBRadioGroup2->title(), "Possui entidade de Saúde separada ?");
        EXPECT_FALSE(w.rbSim->isChecked());
        EXPECT_FALSE(w.rbNao->isChecked());
        EXPECT_FALSE(w.PAINELEMPRESA->isVisible());
        EXPECT_EQ(w.SpeedButton4->toolTip(), "Consulta tabela de Entidades");

        // "Sim" without an entity is refused and the window stays.
        w.rbSim->click();
        EXPECT_TRUE(w.PAINELEMPRESA->isVisible());
        // The row already carries entity 2, so the box is emptied to make sure that OK meets "Sim"
        // with no entity.
        w.editempresa->clear();
        w.BitBtn1->click();
        EXPECT_EQ(msgs.texts(), QStringList{escolhaEntidade});
        EXPECT_EQ(msgs.shown[0].caption, "Information");
        EXPECT_TRUE(w.isVisible());

        // An entity TABEMPRESA does not hold opens the search at once;
        // cancelled, the box is emptied.
        w.editempresa->setText("77");
        // Queued before editempresaExit(), which opens the search itself and returns only once it
        // is closed.
        respondeBusca(false, 0);
        w.editempresaExit();
        EXPECT_EQ(w.editempresa->text(), "");
        EXPECT_EQ(w.LABELEMPRESA->text(), "");
        // Only digits can be typed.
        w.editempresa->setText("1'--");
        // setText() bypasses the validator that stops such typing, so the test asks whether the
        // text would be acceptable.
        EXPECT_FALSE(w.editempresa->hasAcceptableInput());

        // Entity 1 is in TABEMPRESA, so leaving the box fills in the name without a search. No
        // answer is queued here.
        w.editempresa->setText("1");
        w.editempresaExit();
        EXPECT_EQ(w.LABELEMPRESA->text(), "PREFEITURA");
        // The search picks the health fund, first by name.
        respondeBusca(true, 0);
        w.SpeedButton4->click();
        EXPECT_EQ(w.editempresa->text(), "2");
        EXPECT_EQ(w.LABELEMPRESA->text(), "FUNDO DE SAÚDE");
        SalvaImagem(w, "parametros_arquivos");

        // The refusal from the first OK is still recorded; without this the next comparison would
        // see two messages.
        msgs.clear();
        w.BitBtn1->click();
        EXPECT_EQ(msgs.texts(), QStringList{salvoComSucesso});
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(parametros(), QStringList{"1|S|2"});
    // One row only: the refused OK left nothing in the log.
    EXPECT_EQ(log(), QStringList{"ADMIN|ALTEROU |PARAMSIOPS|USA_FUNDO = S, CODIGO_EMPRESA = 2"});

    {
        // Shown again with the entity's name; "Não" empties the entity.
        TFrmParamSIOPSArquivos w;
        w.show();
        EXPECT_TRUE(w.rbSim->isChecked());
        EXPECT_TRUE(w.PAINELEMPRESA->isVisible());
        EXPECT_EQ(w.LABELEMPRESA->text(), "FUNDO DE SAÚDE");
        // The saved row still holds entity 2 here, so the null read after the save comes from this
        // click.
        w.rbNao->click();
        EXPECT_FALSE(w.PAINELEMPRESA->isVisible());
        EXPECT_EQ(w.editempresa->text(), "");
        EXPECT_EQ(w.LABELEMPRESA->text(), "");
        msgs.clear();
        w.BitBtn1->click();
        EXPECT_EQ(msgs.texts(), QStringList{salvoComSucesso});
    }
    EXPECT_EQ(parametros(), QStringList{"1|N|null"});
    // With "Não" the audit text leaves the entity out instead of logging an empty one.
    EXPECT_EQ(log().last(), "ADMIN|ALTEROU |PARAMSIOPS|USA_FUNDO = N");

    {
        // OK without changes: the notice, and no audit row.
        TFrmParamSIOPSArquivos w;
        w.show();
        EXPECT_TRUE(w.rbNao->isChecked());
        msgs.clear();
        w.BitBtn1->click();
        EXPECT_EQ(msgs.texts(), QStringList{salvoComSucesso});
        // Cancel drops a choice.
        TFrmParamSIOPSArquivos c;
        c.show();
        c.rbSim->click();
        c.BitBtn2->click();
        EXPECT_EQ(c.result(), QDialog::Rejected);
    }
    EXPECT_EQ(parametros(), QStringList{"1|N|null"});
    // Still the two rows of the two real saves: neither the unchanged OK nor the cancelled choice
    // added one.
    EXPECT_EQ(log().size(), 2);
}

// Without its row, the window makes the one row (CODIGO 1) when the user
// saves, and only then.
TEST_F(Param, AnEmptyParameterTableGetsItsOneRow)
{
    sql("DELETE FROM PARAMSIOPS");
    {
        TFrmParamSIOPSArquivos w;
        w.show();
        EXPECT_FALSE(w.rbSim->isChecked());
        EXPECT_FALSE(w.rbNao->isChecked());
        // A choice is made before Cancel, so that there is something that could wrongly be
        // written.
        w.rbSim->click();
        w.BitBtn2->click();
    }
    EXPECT_TRUE(parametros().isEmpty()) << "nothing is written by looking";
    {
        TFrmParamSIOPSArquivos w;
        w.show();
        w.rbNao->click();
        w.BitBtn1->click();
        EXPECT_EQ(msgs.texts(), QStringList{salvoComSucesso});
    }
    EXPECT_EQ(parametros(), QStringList{"1|N|null"});
    // The action is INCLUIU, not ALTEROU, because the save had to insert the row.
    EXPECT_EQ(log(), QStringList{"ADMIN|INCLUIU |PARAMSIOPS|USA_FUNDO = N"});
}

// A save the database refuses keeps the window, the choice and the old row.
TEST_F(Param, AFailedSaveKeepsTheWindowAndTheChoice)
{
    // The trigger blocks updates only, so the window can still read and show the row. SET TERM
    // changes the terminator to "^" so that the semicolon inside the trigger body does not end the
    // statement early.
    sql("CREATE EXCEPTION E_PARAMETRO_BLOQUEADO 'Parametros bloqueados';"
        "SET TERM ^ ;"
        "CREATE TRIGGER T_BLOQUEIA_PARAM FOR PARAMSIOPS BEFORE UPDATE AS BEGIN "
        "EXCEPTION E_PARAMETRO_BLOQUEADO; END^"
        "SET TERM ; ^");
    TFrmParamSIOPSArquivos w;
    w.show();
    w.rbNao->click();
    w.BitBtn1->click();
    ASSERT_EQ(msgs.shown.size(), 1u);
    // The message must name the row that failed and carry the database's own text.
    EXPECT_TRUE(msgs.shown[0].text.contains("Código 1: ")) << msgs.shown[0].text.toStdString();
    EXPECT_TRUE(msgs.shown[0].text.contains("Parametros bloqueados"));
    EXPECT_EQ(msgs.shown[0].caption, "Error");
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.rbNao->isChecked());
    // The refused change stays pending in the data set, and this is what lets the second OK below
    // save it without a new choice.
    EXPECT_EQ(w.cdsParamSIOPS.changeCount(), 1);
    EXPECT_EQ(parametros(), QStringList{"1|null|2"});
    EXPECT_TRUE(log().isEmpty()) << "no audit row for what was not written";

    sql("DROP TRIGGER T_BLOQUEIA_PARAM");
    msgs.clear();
    // The same window is used again with no new click on the radio button: once the trigger is
    // gone, OK alone must write the pending choice.
    w.BitBtn1->click();
    EXPECT_EQ(msgs.texts(), QStringList{salvoComSucesso});
    EXPECT_EQ(parametros(), QStringList{"1|N|null"});
    // Two attempts but one row, since only the successful save is logged.
    EXPECT_EQ(log().size(), 1);
}

// The menu of Goiás offers both windows; each opens modally.
TEST_F(Param, TheMenuOpensBothWindows)
{
    // The fixture's servicos starts with nothing registered, so the two windows are added before
    // the main window is built from it.
    RegistraJanelasFonteSTNParametros(servicos);
    TfrmPrincipalSIOPS2022 principal(servicos);
    principal.show();
    ASSERT_TRUE(principal.ParmetroFONTESTN1->isEnabled());
    ASSERT_TRUE(principal.ConfiguraesdosArquivos1->isEnabled());
    QStringList abertas;
    // Queues one close for the next modal window and notes its class name, so it is called again
    // before each trigger. With no modal window open it notes an empty string, and the comparison
    // at the end then fails.
    const auto fecha = [&abertas] {
        QTimer::singleShot(0, [&abertas] {
            QWidget *w = QApplication::activeModalWidget();
            abertas << (w ? QString::fromLatin1(w->metaObject()->className()) : QString());
            if (w)
                w->close();
        });
    };
    fecha();
    principal.ParmetroFONTESTN1->trigger();
    fecha();
    principal.ConfiguraesdosArquivos1->trigger();
    EXPECT_EQ(abertas, (QStringList{"TFrmParamSIOPS", "TFrmParamSIOPSArquivos"}));
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}

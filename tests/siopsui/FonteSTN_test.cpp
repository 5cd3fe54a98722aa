// The funding-source windows: the health expense records with their STN
// source, the search from which a source is picked, and the road from the
// main window's check to a generation.

#include "JanelasFixture.h"

#include "BaseDados.h"
#include "DataSetModel.h"
#include "JanelasSIOPS.h"
#include "SqlQuery.h"
#include "UGeraBimestral.h"
#include "UPrincipalSIOPS.h"
#include "URelacionarFONTESTN.h"
#include "UdmFonteSTN.h"
#include "UdmPrincipalSIOPS.h"
#include "UnitDMPCASP.h"
#include "Verificacoes_Cadastro.h"
#include "paramSIOPS.h"
#include "paramSIOPSArquivos.h"
#include "uFonteSTN.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using testsupport::arquivosDe;

namespace {

const QString semFonteGeracao = QStringLiteral(
    "Existem Fichas de Despesa que não possuem a Fonte STN. Relacione primeiro para continuar.");
const QString semFonteRelatorio =
    QStringLiteral("Existem Fichas de Despesa que não possuem a Fonte STN, por favor relacione.");
const QString obrigatorio2025 =
    QStringLiteral("É obrigatório o preenchimento da FONTE STN para a geração dos Valores do "
                   "SIOPS 2025, por favor relacione todas!");
const QString naoAltera =
    QStringLiteral("Caso necessite alterar a FONTE STN da ficha, faça-o pelo módulo Contas");
const QString salvo = QStringLiteral("Alteração Salva Com Sucesso [Bimestral - Exercicio Atual]");
const QString perguntaPendente =
    QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");

// The sources of the exercise's table (2025): valid ones of each first
// digit, one the exercise does not accept and two extra-budget codes.
const char *const kFontes2025 =
    "INSERT INTO FONTE_STN (FONTE_STN, NOME, FUNCAO) VALUES ('1.500', 'RECURSOS NAO VINCULADOS "
    "DE IMPOSTOS', 'Livre aplicação');"
    "INSERT INTO FONTE_STN (FONTE_STN, NOME, FUNCAO) VALUES ('1.600', 'TRANSFERENCIAS DO SUS "
    "BLOCO DE MANUTENCAO', 'Custeio da saúde');"
    "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.604', 'TRANSFERENCIAS DO SUS PISO DA "
    "ENFERMAGEM');"
    "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.999', 'FONTE QUE O EXERCICIO NAO "
    "ACEITA');"
    "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.860', 'DEPOSITOS DE TERCEIROS');"
    "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.8600', 'DEPOSITOS DE TERCEIROS "
    "DETALHADOS');"
    "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('2.600', 'TRANSFERENCIAS DO SUS DE ANOS "
    "ANTERIORES');"
    "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('9.500', 'RECURSOS CONDICIONADOS D''AGUA');";

// The records the tests give no source: 202 with every descriptive row,
// 990 with none of them (its element, groups and application code exist
// nowhere).
const char *const kSemFonte =
    "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('1', 'Exercicio corrente');"
    "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('0002', 'Saude');"
    "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('310', 'Saude');"
    "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('310', '0000', "
    "'Geral');"
    "UPDATE DESDIS SET FONTE_STN = NULL, FONGRUPO = '1', FONCODIGO = '0002', VINGRUPO = '310', "
    "VINCODIGO = '0000', TIPO = 'OR' WHERE FICHA = 202;"
    "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, EXTRA, DOTAC, "
    "FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO) VALUES (990, 2, '999999', NULL, '10', '301', 'N', "
    "0, '7', '0077', '777', '0007');"
    // Not health, or not budget: never listed.
    "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, EXTRA, DOTAC) "
    "VALUES (991, 1, '339039', NULL, '04', '122', 'N', 0);"
    "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, EXTRA, DOTAC) "
    "VALUES (992, 2, '339039', NULL, '10', '301', 'S', 0);";

struct FonteSTN : JanelasFixture
{
    FonteSTN() = default;
    explicit FonteSTN(int ano)
        : JanelasFixture(ano)
    {}

    void SetUp() override
    {
        JanelasFixture::SetUp();
        inst.criaPcasp();
        RegistraPCASP(servicosDados);
        RegistraVerificacoesCadastro(servicosDados);
        RegistraJanelasFonteSTNParametros(servicos);
    }

    void TearDown() override
    {
        frmPrincipalSIOPS2022 = nullptr;
        JanelasFixture::TearDown();
    }

    // The relationship window from the main window's menu entry.
    TfrmRelacionarFONTESTN *abrePeloMenu(TfrmPrincipalSIOPS2022 &principal)
    {
        frmPrincipalSIOPS2022 = &principal;
        principal.show();
        principal.RelacionamentodaFONTSTN1->trigger();
        return qobject_cast<TfrmRelacionarFONTESTN *>(principal.filhaAtiva());
    }
};

// The codes a search grid shows, top to bottom.
QStringList codigos(const TFrmFonteSTN &w)
{
    QStringList l;
    for (int r = 0; r < w.modelo->rowCount(); ++r)
        l << w.modelo->index(r, 0).data().toString();
    return l;
}

QStringList fichas(const TfrmRelacionarFONTESTN &w)
{
    QStringList l;
    for (int r = 0; r < w.dsFichas->rowCount(); ++r)
        l << w.dsFichas->index(r, 0).data().toString();
    return l;
}

int linhaDe(const TFrmFonteSTN &w, const QString &codigo)
{
    return int(codigos(w).indexOf(codigo));
}

void escolhe(TFrmFonteSTN &w, const QString &codigo)
{
    const int linha = linhaDe(w, codigo);
    ASSERT_GE(linha, 0) << codigo.toStdString();
    w.gridpesquisa->selectRow(linha);
    w.BtnOk->click();
}

void tecla(QWidget *w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// F2 on a row of the grid.
void f2(TfrmRelacionarFONTESTN &w, int linha)
{
    w.DBGrid1->selectRow(linha);
    tecla(w.DBGrid1, Qt::Key_F2);
}

QString fonteDaLinha(TfrmRelacionarFONTESTN &w, int linha)
{
    const int campo = w.cdsFichas().fieldByName(QStringLiteral("FONTE_STN"))->index();
    const plat::Variant v = w.cdsFichas().valueAt(linha, campo);
    return v.isNull() ? QString() : v.toString();
}

// The mask of the exercise's codes, and the description of use and the
// legend, which exist only after 2021.
void confereForma(const TFrmFonteSTN &w, const QString &mascara, int tamanho, bool aposDe2021)
{
    EXPECT_EQ(w.editcodigo->inputMask(), mascara);
    EXPECT_EQ(w.editcodigo->maxLength(), tamanho);
    EXPECT_EQ(w.MemoFonteSTN->isVisible(), aposDe2021);
    EXPECT_EQ(w.pnlegenda->isVisible(), aposDe2021);
}

struct FonteSTN2021 : FonteSTN
{
    FonteSTN2021()
        : FonteSTN(2021)
    {}
};
struct FonteSTN2022 : FonteSTN
{
    FonteSTN2022()
        : FonteSTN(2022)
    {}
};

} // namespace

// The whole road: the generation button finds records without their source,
// the window lists only those and keeps the user until each has one; given
// and saved, the generation opens and runs.
TEST_F(FonteSTN, TheCheckOpensTheWindowAndGenerationRunsOnceEverySourceIsGiven)
{
    prepara("MG", false);
    sql(QString::fromUtf8(kFontes2025) + QString::fromUtf8(kSemFonte) +
        "UPDATE PARAMSIOPS SET USA_FUNDO = 'N'");
    TfrmPrincipalSIOPS2022 principal(servicos);
    frmPrincipalSIOPS2022 = &principal;
    principal.resize(1100, 760);
    principal.show();
    EXPECT_TRUE(principal.RelacionamentodaFONTSTN1->isEnabled());
    EXPECT_TRUE(principal.ConfiguraesdosArquivos1->isEnabled());

    principal.spGeraBim->click();
    EXPECT_EQ(msgs.texts(), QStringList{semFonteGeracao});
    auto *w = qobject_cast<TfrmRelacionarFONTESTN *>(principal.filhaAtiva());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(paginas.count("TfrmRelacionarFONTESTN"), 1);
    // Exactly the records the check counted, the one without any
    // descriptive row among them.
    EXPECT_EQ(fichas(*w), (QStringList{"202", "990"}));
    EXPECT_EQ(TdmPrincipalSIOPS::TOT_FONT(), 2);
    EXPECT_EQ(w->StatusBar1->text(), "2 Registros Encontrados...");
    EXPECT_EQ(w->lblTitulo->text(), "Relacionamento da Fonte STN");
    EXPECT_EQ(w->lblF2->text(), "F2 - Parametrizar com a FICHA");
    plat::ClientDataSet &cds = w->cdsFichas();
    ASSERT_TRUE(cds.locate(QStringLiteral("FICHA"), {202}));
    EXPECT_EQ(cds.fieldByName("COD_APLICACAO")->asString(), "310-0000");
    EXPECT_EQ(cds.fieldByName("VINCODIGONOME")->asString(), "Geral");
    EXPECT_EQ(cds.fieldByName("FONGRUPODESC")->asString(), "Exercicio corrente");
    EXPECT_EQ(cds.fieldByName("NOME")->asString(), "MATERIAL DE CONSUMO");
    ASSERT_TRUE(cds.locate(QStringLiteral("FICHA"), {990}));
    EXPECT_TRUE(cds.fieldByName("FONCODIGODESC")->isNull());
    EXPECT_TRUE(cds.fieldByName("CATEC")->isNull());
    SalvaImagem(principal, "relacionar_fonte_stn");

    // Closing is refused while a listed record lacks its source.
    msgs.clear();
    w->btncancelar->click();
    ASSERT_EQ(msgs.texts(), QStringList{obrigatorio2025});
    EXPECT_EQ(msgs.shown[0].caption, "Atenção");
    EXPECT_EQ(principal.filhaAtiva(), w);

    // Nor do "Sair", Esc, the frame's title bar or another task take it
    // away; each refusal says why.
    msgs.clear();
    principal.btnFechar->click();
    tecla(w, Qt::Key_Escape);
    principal.mdiArea()->closeActiveSubWindow();
    principal.RelacionamentodaFONTSTN1->trigger();
    liberaFechadas();
    EXPECT_EQ(msgs.texts(), (QStringList{obrigatorio2025, obrigatorio2025, obrigatorio2025}));
    EXPECT_EQ(principal.filhaAtiva(), w);
    EXPECT_TRUE(w->isVisible());

    // F2 picks a source for the first record; Cancel in the search leaves
    // the second as it was.
    responde<TFrmFonteSTN>([](TFrmFonteSTN &b) { escolhe(b, "1.600"); });
    f2(*w, 0);
    EXPECT_EQ(fonteDaLinha(*w, 0), "1.600");
    responde<TFrmFonteSTN>([](TFrmFonteSTN &b) { b.btncancel->click(); });
    f2(*w, 1);
    EXPECT_EQ(fonteDaLinha(*w, 1), "");
    EXPECT_TRUE(w->AlteracoesPendentes());
    EXPECT_EQ(paginas.count("TFrmFonteSTN"), 2);

    // A record that has its source is not changed here.
    msgs.clear();
    f2(*w, 0);
    EXPECT_EQ(msgs.texts(), QStringList{naoAltera});
    EXPECT_EQ(msgs.shown[0].caption, "Atenção");
    EXPECT_EQ(paginas.count("TFrmFonteSTN"), 2) << "no search opened";

    msgs.clear();
    w->btncancelar->click();
    EXPECT_EQ(msgs.texts(), QStringList{obrigatorio2025});
    EXPECT_EQ(w->DBGrid1->currentIndex().row(), 1) << "on the record still without source";
    EXPECT_EQ(linhas("SELECT FONTE_STN FROM DESDIS WHERE FICHA = 202"), QStringList{"null"})
        << "nothing written before Salvar";

    responde<TFrmFonteSTN>([](TFrmFonteSTN &b) { escolhe(b, "1.500"); });
    f2(*w, 1);

    // Every record has its source: closing asks about the pending edits and
    // Yes writes them, without the success notice.
    msgs.clear();
    msgs.answers = {plat::MsgResult::Yes};
    w->btncancelar->click();
    EXPECT_EQ(msgs.texts(), QStringList{perguntaPendente});
    liberaFechadas();
    EXPECT_EQ(principal.filhaAtiva(), nullptr);
    EXPECT_EQ(linhas("SELECT FONTE_STN FROM DESDIS WHERE FICHA IN (202, 990) ORDER BY FICHA"),
              (QStringList{"1.600", "1.500"}));
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM DESDIS WHERE FICHA IN (991, 992) AND FONTE_STN IS "
                     "NULL"),
              QStringList{"2"});

    // The generation now opens and runs.
    msgs.clear();
    principal.spGeraBim->click();
    auto *g = qobject_cast<TfrmGerarBimestral *>(principal.filhaAtiva());
    ASSERT_NE(g, nullptr) << msgs.texts().join("\n").toStdString();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    g->cboReferencia->setCurrentIndex(0);
    g->edCaminho->setText(saida.path());
    g->btnGeraArq->click();
    EXPECT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
    EXPECT_FALSE(arquivosDe(saida.path()).empty());
}

// A code that is no source of the exercise is no source: the figures of a
// record with only white space, "9.999" or a code not written in full fall
// out of every expense file. The checks before a report and before a
// generation count such records with the null ones, and the window lists
// them for correction and gives them a source as it does a missing one; a
// valid code with blanks after it is a source.
TEST_F(FonteSTN, ABlankOrForeignCodeIsAMissingSource)
{
    prepara("MG", false);
    sql(QString::fromUtf8(kFontes2025) +
        "UPDATE DESDIS SET FONTE_STN = '1.500   ' WHERE FICHA = 202;"
        "UPDATE DESDIS SET FONTE_STN = ASCII_CHAR(9) WHERE FICHA = 203;"
        "UPDATE DESDIS SET FONTE_STN = '9.999' WHERE FICHA = 204;"
        "UPDATE DESDIS SET FONTE_STN = '' WHERE FICHA = 205;"
        "UPDATE DESDIS SET FONTE_STN = ASCII_CHAR(160) || ASCII_CHAR(13) || ASCII_CHAR(10) "
        "WHERE FICHA = 206;"
        "UPDATE DESDIS SET FONTE_STN = '1604' WHERE FICHA = 207;"
        "UPDATE DESDIS SET FONTE_STN = '   ' WHERE FICHA = 212;"
        "UPDATE PARAMSIOPS SET USA_FUNDO = 'N'");
    const QStringList semFonte{"203", "204", "205", "206", "207", "212"};
    EXPECT_EQ(TdmPrincipalSIOPS::TOT_FONT(), 6);
    int relatorios = 0;
    servicos.abreRelatorio = [&](QWidget *) { ++relatorios; };
    {
        TfrmPrincipalSIOPS2022 principal(servicos);
        frmPrincipalSIOPS2022 = &principal;
        principal.show();
        principal.Relatrios1->trigger();
        EXPECT_EQ(relatorios, 0);
        EXPECT_EQ(msgs.texts(), QStringList{semFonteRelatorio});
        auto *w = qobject_cast<TfrmRelacionarFONTESTN *>(principal.filhaAtiva());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(fichas(*w), semFonte);
        EXPECT_EQ(w->StatusBar1->text(), "6 Registros Encontrados...");
        // The program itself may close with the records still without one.
        msgs.clear();
        EXPECT_TRUE(principal.close());
        EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    }

    msgs.clear();
    TfrmPrincipalSIOPS2022 principal(servicos);
    frmPrincipalSIOPS2022 = &principal;
    principal.show();
    principal.spGeraBim->click();
    EXPECT_EQ(msgs.texts(), QStringList{semFonteGeracao});
    EXPECT_EQ(principal.frmGerarBimestral.data(), nullptr);
    auto *w = qobject_cast<TfrmRelacionarFONTESTN *>(principal.filhaAtiva());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fichas(*w), semFonte);

    // "9.999" is given a source like a record without one; a code of the
    // table that the exercise does not take is refused.
    msgs.clear();
    responde<TFrmFonteSTN>([](TFrmFonteSTN &b) {
        b.ckValido->click();
        escolhe(b, "1.999");
    });
    f2(*w, 1);
    EXPECT_EQ(msgs.texts(),
              QStringList{"A Fonte STN 1.999 não é uma fonte do exercício 2025. Escolha outra."});
    EXPECT_EQ(fonteDaLinha(*w, 1), "9.999");
    msgs.clear();
    responde<TFrmFonteSTN>([](TFrmFonteSTN &b) { escolhe(b, "1.600"); });
    f2(*w, 1);
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(fonteDaLinha(*w, 1), "1.600");

    // The window keeps the user until each has a source of the exercise.
    msgs.clear();
    w->btncancelar->click();
    EXPECT_EQ(msgs.texts(), QStringList{obrigatorio2025});
    EXPECT_EQ(w->DBGrid1->currentIndex().row(), 0);
}

// From the menu every health record of the budget is listed and the window
// closes even with records still without source; the titles sort.
TEST_F(FonteSTN, FromTheMenuEveryRecordIsListedAndTheWindowCloses)
{
    prepara("MG", false);
    sql(QString::fromUtf8(kSemFonte));
    dm->FILTRO_TELA_STN = TdmPrincipalSIOPS::FILTRO_SEM_FONTE(); // an earlier check's
    TfrmPrincipalSIOPS2022 principal(servicos);
    auto *w = abrePeloMenu(principal);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(dm->FILTRO_TELA_STN.isEmpty());
    const QStringList saude =
        linhas("SELECT FICHA FROM DESDIS WHERE EXTRA = 'N' AND FUNCAO = '10' ORDER BY FICHA");
    EXPECT_EQ(fichas(*w), saude);
    EXPECT_EQ(w->StatusBar1->text(), QString::number(saude.size()) + " Registros Encontrados...");
    EXPECT_TRUE(w->DBGrid1->selectionModel()->isRowSelected(0, {}));

    // A title click orders the rows by that column, from the first.
    const int colFonte = int(w->cdsFichas().fieldByName("FONTE_STN")->index());
    w->DBGrid1->selectRow(5);
    emit w->DBGrid1->horizontalHeader()->sectionClicked(colFonte);
    EXPECT_EQ(w->cdsFichas().indexFieldNames(), "FONTE_STN");
    EXPECT_EQ(w->DBGrid1->currentIndex().row(), 0);
    QStringList fontes;
    for (int r = 0; r < w->dsFichas->rowCount(); ++r)
        fontes << fonteDaLinha(*w, r);
    QStringList ordenadas = fontes;
    std::sort(ordenadas.begin(), ordenadas.end());
    EXPECT_EQ(fontes, ordenadas);
    EXPECT_EQ(fontes.first(), "") << "the records without source come first";

    // Salvar with nothing changed still tells it saved.
    msgs.clear();
    w->btnOK->click();
    EXPECT_EQ(msgs.texts(), QStringList{salvo});
    EXPECT_EQ(msgs.shown[0].caption, "Atenção");

    msgs.clear();
    w->btncancelar->click();
    liberaFechadas();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(principal.filhaAtiva(), nullptr);
}

// A save in which records fail writes nothing, names every failed record
// and keeps the window and all its edits; put right, it saves.
TEST_F(FonteSTN, ASaveWithFailingRecordsKeepsEveryEdit)
{
    prepara("MG", false);
    sql(QString::fromUtf8(kSemFonte) +
        "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, EXTRA, DOTAC) "
        "VALUES (993, 2, '339039', NULL, '10', '301', 'N', 0)");
    sql("CREATE EXCEPTION E_FICHA_BLOQUEADA 'Ficha bloqueada para alteracao';"
        "SET TERM ^ ;"
        "CREATE TRIGGER T_BLOQUEIA FOR DESDIS BEFORE UPDATE AS BEGIN "
        "IF (NEW.FICHA = 990) THEN EXCEPTION E_FICHA_BLOQUEADA; END^"
        "SET TERM ; ^");
    TfrmPrincipalSIOPS2022 principal(servicos);
    auto *w = abrePeloMenu(principal);
    ASSERT_NE(w, nullptr);
    plat::ClientDataSet &cds = w->cdsFichas();
    for (int ficha : {202, 990, 993}) {
        ASSERT_TRUE(cds.locate(QStringLiteral("FICHA"), {ficha}));
        cds.edit();
        cds.fieldByName("FONTE_STN")->setAsString(QStringLiteral("1.500"));
        cds.post();
    }
    // Another station removes a record meanwhile.
    sql("DELETE FROM DESDIS WHERE FICHA = 993");

    msgs.clear();
    w->btnOK->click();
    ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join("\n").toStdString();
    const QString texto = msgs.shown[0].text;
    EXPECT_TRUE(texto.startsWith("Não foi possível salvar as alterações: nada foi gravado e elas "
                                 "continuam pendentes."))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("Ficha 990: ")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Ficha bloqueada para alteracao")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Ficha 993: ")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Ficha 202")) << texto.toStdString();
    EXPECT_EQ(cds.changeCount(), 3);
    EXPECT_EQ(linhas("SELECT FONTE_STN FROM DESDIS WHERE FICHA = 202"), QStringList{"null"});
    EXPECT_EQ(principal.filhaAtiva(), w);

    // Closing with the failed edits: Yes tries again, fails, and the window
    // stays with them.
    msgs.clear();
    msgs.answers = {plat::MsgResult::Yes};
    principal.btnFechar->click();
    liberaFechadas();
    ASSERT_EQ(principal.filhaAtiva(), w);
    EXPECT_EQ(msgs.shown.size(), 2u) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(cds.changeCount(), 3);

    sql("DROP TRIGGER T_BLOQUEIA;"
        "INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, EXTRA, DOTAC) "
        "VALUES (993, 2, '339039', NULL, '10', '301', 'N', 0)");
    msgs.clear();
    w->btnOK->click();
    EXPECT_EQ(msgs.texts(), QStringList{salvo});
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(linhas("SELECT FONTE_STN FROM DESDIS WHERE FICHA IN (202, 990, 993) ORDER BY FICHA"),
              (QStringList{"1.500", "1.500", "1.500"}));
}

// The search of 2025: the short mask, the description of use, the legend,
// validity both ways, code, description and "extra" searches.
TEST_F(FonteSTN, SearchByCodeDescriptionAndValidity)
{
    prepara("MG", false);
    sql(QString::fromUtf8(kFontes2025));
    TFrmFonteSTN w;
    w.show();
    EXPECT_EQ(w.windowTitle(), VersaoExe());
    confereForma(w, "0.000", 5, true);
    EXPECT_TRUE(w.ckValido->isChecked());
    EXPECT_EQ(w.modelo->columnCount(), 2);
    EXPECT_EQ(w.modelo->headerData(0, Qt::Horizontal).toString(), "Fonte STN");
    EXPECT_EQ(w.modelo->headerData(1, Qt::Horizontal).toString(), "Descrição");
    EXPECT_TRUE(w.Editnome->toolTip().startsWith("Para pesquisar a palavra em qualquer lugar"));

    // Only the valid sources; codes with two places after "86" never.
    EXPECT_EQ(codigos(w), (QStringList{"1.500", "1.600", "1.604", "1.860", "2.600", "9.500"}));
    EXPECT_EQ(w.MemoFonteSTN->toPlainText(), "Livre aplicação");
    w.gridpesquisa->selectRow(1);
    EXPECT_EQ(w.MemoFonteSTN->toPlainText(), "Custeio da saúde");
    SalvaImagem(w, "pesquisa_fonte_stn");

    w.ckValido->click();
    EXPECT_EQ(codigos(w),
              (QStringList{"1.500", "1.600", "1.604", "1.860", "1.999", "2.600", "9.500"}));
    const int invalida = linhaDe(w, "1.999");
    EXPECT_FALSE(
        w.CDSFonteSTN.valueAt(invalida, w.CDSFonteSTN.fieldByName("VALIDO")->index()).toBool());
    w.ckValido->click();
    EXPECT_EQ(linhaDe(w, "1.999"), -1);

    // The code: untyped places match any digit.
    struct Caso
    {
        const char *digitado, *descricao;
        QStringList esperado;
    } casos[] = {
        {"16", "", {"1.600", "1.604"}},
        {"2", "", {"2.600"}},
        {"1.6", "", {"1.600", "1.604"}},
        {"", ";sus", {"1.600", "1.604", "2.600"}},
        {"", "TRANSFERENCIAS DO SUS B", {"1.600"}},
        {"", "transferencias", {"1.600", "1.604", "2.600"}},
        {"", ";d'agua", {"9.500"}},
        {"", "extra", {"1.860"}},
        {"1", ";terceiros", {"1.860"}},
        {"9", ";terceiros", {}},
    };
    for (const Caso &c : casos) {
        w.editcodigo->clear();
        w.editcodigo->setText(QString::fromUtf8(c.digitado));
        w.Editnome->setText(QString::fromUtf8(c.descricao));
        w.Btnlocaliza->click();
        EXPECT_EQ(codigos(w), c.esperado) << c.digitado << " / " << c.descricao << " shown as '"
                                          << w.editcodigo->displayText().toStdString() << "'";
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();

    // Enter in a box searches and does not confirm.
    w.editcodigo->clear();
    w.Editnome->setText(";enfermagem");
    tecla(w.Editnome, Qt::Key_Return);
    EXPECT_EQ(codigos(w), QStringList{"1.604"});
    EXPECT_TRUE(w.isVisible());

    // A double click confirms the row.
    w.Editnome->clear();
    w.Btnlocaliza->click();
    emit w.gridpesquisa->doubleClicked(w.modelo->index(linhaDe(w, "2.600"), 1));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.FonteEscolhida(), "2.600");
    EXPECT_EQ(paginas.count("TFrmFonteSTN"), 1);
}

// 2021: the long mask, no description of use nor legend; the adjustment
// codes of the old catalogue never appear.
TEST_F(FonteSTN2021, TheLongMaskAndTheOldCatalogue)
{
    prepara("MG", false);
    sql("INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.001.0000', 'PROPRIOS');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.002.0000', 'NAO ACEITA');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.090.0000', 'OUTROS');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.214.0000', 'SUS');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.970.0000', 'AJUSTE');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('2.970.0000', 'AJUSTE ANTERIOR');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('2.214.0000', 'SUS ANTERIOR');");
    TFrmFonteSTN w;
    w.show();
    confereForma(w, "0.000.0000", 10, false);
    EXPECT_EQ(codigos(w), (QStringList{"1.001.0000", "1.090.0000", "1.214.0000", "2.214.0000"}));
    w.ckValido->click();
    EXPECT_EQ(codigos(w),
              (QStringList{"1.001.0000", "1.002.0000", "1.090.0000", "1.214.0000", "2.214.0000"}));

    // The first two digits typed: the sources with those digits there.
    w.editcodigo->setText("10");
    w.Btnlocaliza->click();
    EXPECT_EQ(w.editcodigo->displayText(), "1.0  .    ");
    EXPECT_EQ(codigos(w), (QStringList{"1.001.0000", "1.002.0000", "1.090.0000"}));
    w.editcodigo->setText("2214");
    w.Btnlocaliza->click();
    EXPECT_EQ(codigos(w), QStringList{"2.214.0000"});
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}

TEST_F(FonteSTN2022, TheShortMaskFrom2022)
{
    prepara("MG", false);
    sql("INSERT INTO FONTE_STN (FONTE_STN, NOME, FUNCAO) VALUES ('1.600', 'SUS', 'Custeio');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.720', 'SO DE 2024');");
    TFrmFonteSTN w;
    w.show();
    confereForma(w, "0.000", 5, true);
    EXPECT_EQ(codigos(w), QStringList{"1.600"}) << "1.720 is valid only from 2024";
    EXPECT_EQ(w.MemoFonteSTN->toPlainText(), "Custeio");
}

TEST(FonteSTNCores, CellColoursFollowTheRowAndTheSource)
{
    using C = QColor;
    struct CasoFicha
    {
        int recno, coluna;
        bool semFonte, selecionada;
        C cor;
    } fichas[] = {
        {1, 1, false, false, C(223, 223, 206)}, {2, 1, false, false, C(249, 249, 247)},
        {1, 0, true, false, C(255, 128, 128)},  {2, 0, false, false, C(249, 249, 247)},
        {1, 3, true, false, C(223, 223, 206)},  {1, 2, false, true, C(255, 177, 100)},
        {2, 0, true, true, C(255, 128, 128)},   {2, 0, false, true, C(249, 249, 247)},
    };
    for (const CasoFicha &c : fichas)
        EXPECT_EQ(TfrmRelacionarFONTESTN::CorCelula(c.recno, c.coluna, c.semFonte, c.selecionada),
                  c.cor)
            << c.recno << " " << c.coluna << " " << c.semFonte << " " << c.selecionada;

    struct CasoFonte
    {
        int recno;
        bool valido, apos2021;
        const char *fonte;
        bool selecionada;
        C fundo, letra;
    } fontes[] = {
        {1, true, false, "1.001.0000", false, C(239, 239, 230), Qt::black},
        {2, true, false, "2.001.0000", false, C(247, 247, 239), Qt::black},
        {1, false, false, "1.002.0000", false, C(255, 0, 0), Qt::white},
        {1, true, true, "1.500", false, C(204, 255, 204), Qt::black},
        {2, true, true, "2.500", false, C(166, 210, 255), Qt::black},
        {1, true, true, "9.500", false, C(255, 207, 159), Qt::black},
        {2, true, true, "8.500", false, C(247, 247, 239), Qt::black},
        {1, false, true, "1.999", false, C(255, 0, 0), Qt::white},
        {1, false, true, "1.999", true, C(255, 255, 0), Qt::black},
    };
    for (const CasoFonte &c : fontes) {
        const auto cores = TFrmFonteSTN::CorCelula(c.recno, c.valido, c.apos2021,
                                                   QString::fromLatin1(c.fonte), c.selecionada);
        EXPECT_EQ(cores.fundo, c.fundo) << c.fonte << " " << c.recno;
        EXPECT_EQ(cores.fonte, c.letra) << c.fonte << " " << c.recno;
    }
    EXPECT_EQ(TFrmFonteSTN::CorLegenda(0), C(204, 255, 204));
    EXPECT_EQ(TFrmFonteSTN::MascaraQt("9.999.9999;1;"), "0.000.0000; ");
}

// Typed text reaches the statement only as a parameter.
TEST(FonteSTNPesquisa, TypedTextIsAParameter)
{
    plat::LikeFilter filtro;
    const QString c = TdmFonteSTN::CondicoesPesquisa(" .   ", "x' OR 1=1 --", filtro);
    EXPECT_FALSE(c.contains("FONTE_STN LIKE")) << "an empty mask is no condition";
    EXPECT_FALSE(c.contains("x'")) << c.toStdString();
    plat::LikeFilter codigo;
    EXPECT_EQ(TdmFonteSTN::CondicoesPesquisa("1.0  .    ", "", codigo),
              "FONTE_STN LIKE CAST(:LIKE1 AS VARCHAR(11)) ESCAPE '\\'");
    plat::Params p;
    p.syncWithSql(":LIKE1");
    codigo.bind(p);
    EXPECT_EQ(p.value("LIKE1").toString(), "1.0__.____%");
    EXPECT_EQ(TdmFonteSTN::FiltroValidas(true, true),
              "NOT FONTE_STN LIKE '%_.86__%' AND VALIDO = TRUE ");
    EXPECT_EQ(TdmFonteSTN::FiltroValidas(false, false),
              "FONTE_STN <> '1.970.0000' and FONTE_STN <> '2.970.0000'  ");
}

// "%", "_" and a backslash typed in the description are those characters,
// in the name that begins with the text as in the name that contains it.
TEST_F(FonteSTN, TheDescriptionIsMatchedAsTyped)
{
    prepara("MG", false);
    sql("INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.500', 'FONTE_LIVRE DE IMPOSTOS');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.600', 'FONTE SUS 100% FEDERAL');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.604', 'FONTES DA ENFERMAGEM');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('2.600', 'FONTE ANTERIOR A\\B');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('9.500', 'CONDICIONADOS');");
    TFrmFonteSTN w;
    w.show();
    ASSERT_EQ(codigos(w).size(), 5);
    struct Caso
    {
        const char *descricao;
        QStringList esperado;
    } casos[] = {
        {"%", {"1.600"}},
        {"FONTE_", {"1.500"}},
        {"_", {"1.500"}},
        {";100%", {"1.600"}},
        {"fonte", {"1.500", "1.600", "1.604", "2.600"}},
        {"A\\B", {"2.600"}},
        {";a\\b", {"2.600"}},
    };
    for (const Caso &c : casos) {
        w.Editnome->setText(QString::fromUtf8(c.descricao));
        w.Btnlocaliza->click();
        EXPECT_EQ(codigos(w), c.esperado) << c.descricao;
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}

// A description longer than the engine can search for: the box takes no
// more than it can, pattern characters and all, and a text that upper case
// makes longer still is told in Portuguese, not in the engine's words.
TEST_F(FonteSTN, ADescriptionTooLongForTheEngine)
{
    prepara("MG", false);
    sql(QString::fromUtf8(kFontes2025));
    TFrmFonteSTN w;
    w.show();
    for (QChar c : {QLatin1Char('a'), QLatin1Char('%')}) {
        w.Editnome->setText(QString(8192, c));
        w.Btnlocaliza->click();
        EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
        EXPECT_EQ(codigos(w), QStringList{});
    }
    w.Editnome->setText(QString(8192, QChar(0xFB03))); // "ﬃ", "FFI" in upper case
    w.Btnlocaliza->click();
    EXPECT_EQ(msgs.texts(), QStringList{"A descrição digitada é longa demais para a pesquisa. "
                                        "Digite no máximo 4094 caracteres."});
    EXPECT_EQ(msgs.shown[0].caption, "Atenção");
    msgs.clear();
    w.Editnome->setText(";enfermagem");
    w.Btnlocaliza->click();
    EXPECT_EQ(codigos(w), QStringList{"1.604"});
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}

// In the demo installation each window opens from the menu and saves.
TEST_F(FonteSTN, TheDemoInstallationOpensAndSavesEachWindow)
{
    preparaDemo();
    sql("UPDATE CADCLI SET EST = 'GO'"); // the court system that offers both parameter windows
    dm->qrCliente.close();
    TfrmPrincipalSIOPS2022 principal(servicos);
    auto *w = abrePeloMenu(principal);
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->dsFichas->rowCount(), 20);
    plat::ClientDataSet &cds = w->cdsFichas();
    ASSERT_TRUE(cds.locate(QStringLiteral("FICHA"), {202}));
    EXPECT_EQ(cds.fieldByName("FONCODIGODESC")->asString(), "Recursos Próprios do Município");
    EXPECT_EQ(cds.fieldByName("VINCODIGONOME")->asString(), "Atenção Primária");
    // Every record has its source: F2 only tells where to change it.
    f2(*w, 0);
    EXPECT_EQ(msgs.texts(), QStringList{naoAltera});
    msgs.clear();
    w->btnOK->click();
    EXPECT_EQ(msgs.texts(), QStringList{salvo});

    // The search lists the demo's sources with what each is for.
    TFrmFonteSTN busca;
    busca.show();
    EXPECT_EQ(linhaDe(busca, "1.999"), -1);
    ASSERT_GE(linhaDe(busca, "1.600"), 0);
    busca.gridpesquisa->selectRow(linhaDe(busca, "1.600"));
    EXPECT_TRUE(busca.MemoFonteSTN->toPlainText().startsWith("Repasses do Fundo Nacional"));
    busca.ckValido->click();
    EXPECT_GE(linhaDe(busca, "1.999"), 0);
    busca.Editnome->setText("extra");
    busca.Btnlocaliza->click();
    EXPECT_EQ(codigos(busca), QStringList{"1.860"});
    busca.close();

    // Both parameter windows save.
    msgs.clear();
    QTimer::singleShot(0, [] {
        if (auto *p = qobject_cast<TFrmParamSIOPS *>(QApplication::activeModalWidget()))
            p->BitBtn1->click();
    });
    principal.ParmetroFONTESTN1->trigger();
    QTimer::singleShot(0, [] {
        if (auto *p = qobject_cast<TFrmParamSIOPSArquivos *>(QApplication::activeModalWidget()))
            p->BitBtn1->click();
    });
    principal.ConfiguraesdosArquivos1->trigger();
    EXPECT_EQ(msgs.texts(), QStringList{"Salvo com sucesso!"});
    // The file settings were already complete: saved as they were, no audit row.
    EXPECT_EQ(linhas("SELECT TIPO FROM LOG ORDER BY PK_LOG"), QStringList{"CADCLI"});
    EXPECT_EQ(linhas("SELECT USA_FUNDO || CODIGO_EMPRESA FROM PARAMSIOPS"), QStringList{"S2"});
}

// The Portuguese boxes of database-error texts, rule by rule, and the audit
// rows of GravaLog in a real exercise database.

#include "Instalacao.h"

#include "Application.h"
#include "BaseDados.h"
#include "Exceptions.h"
#include "LogAuditoria.h"
#include "Messages.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "TrataErros.h"
#include "classe.cadcli.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <gtest/gtest.h>

using plat::MsgIcon;
using testsupport::Instalacao;

namespace {

// One expected message box. The buttons are left out because confere requires a lone Ok on every
// box.
struct Caixa
{
    QString caption;
    MsgIcon icon;
    QString text;
};

// The fixed parts of the boxes break lines with a bare carriage return, while text quoted from the
// database keeps its own \n. Being a QString, it also makes the + between literals a string
// concatenation.
const QString CR = QStringLiteral("\r");

Caixa erro(const QString &t)
{
    return {QStringLiteral("Erro"), MsgIcon::Error, t};
}

Caixa aviso(const QString &t)
{
    return {QStringLiteral("Atenção"), MsgIcon::Warning, t};
}

// The general box: a fixed heading followed by the whole message, unchanged.
Caixa geral(const QString &t)
{
    return erro(QStringLiteral("Ocorreram Problemas...\r") + t);
}

// Compares the boxes one by one in the order shown. A different count ends this function at once,
// before the loop could index past the shorter list; the calling test still goes on.
void confere(const std::vector<plat::MessageBox> &vistas, const std::vector<Caixa> &esperadas,
             const QString &caso)
{
    ASSERT_EQ(vistas.size(), esperadas.size()) << caso.toStdString();
    for (size_t i = 0; i < vistas.size(); ++i) {
        EXPECT_EQ(vistas[i].caption, esperadas[i].caption) << caso.toStdString() << " #" << i;
        EXPECT_EQ(vistas[i].icon, esperadas[i].icon) << caso.toStdString() << " #" << i;
        EXPECT_EQ(vistas[i].text, esperadas[i].text) << caso.toStdString() << " #" << i;
        EXPECT_EQ(vistas[i].buttons, plat::MsgButtons::Ok);
    }
}

// Instalacao alone creates no exercise database; a test that needs one calls criaExercicio. The
// guard is declared after msgs, so it is destroyed first and never refers to a dead message
// service.
struct TrataErroFixture : ::testing::Test
{
    Instalacao inst{2025};
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard{&msgs};

    // The tests that build a Tdm can leave an application-wide exception handler behind; clearing
    // it keeps the tests independent.
    void TearDown() override { plat::Application::setExceptionHandler(nullptr); }

    // Clears the boxes of the previous case, so one fixture can run many messages. TrataErro must
    // return true whichever boxes it shows.
    void verifica(const QString &mensagem, const std::vector<Caixa> &esperadas)
    {
        msgs.clear();
        EXPECT_TRUE(TrataErro(mensagem));
        confere(msgs.shown, esperadas, mensagem);
    }
};

} // namespace

TEST(ExtraiTrechoAteAspas, UpToAndIncludingTheNextDoubleQuote)
{
    const QString t = QStringLiteral("constraint \"FK_ABC\" on table \"X\"");
    // Positions count from 1: "constraint " fills 1 to 11, the opening quote is 12 and F is 13.
    // The result starts with a line break and keeps the closing quote.
    EXPECT_EQ(ExtraiTrechoAteAspas(13, t), "\nFK_ABC\"");
    // Without a quote the excerpt runs to the end of the text; a start beyond the end, as in the
    // next case, leaves just the line break.
    EXPECT_EQ(ExtraiTrechoAteAspas(1, QStringLiteral("sem aspas")), "\nsem aspas");
    EXPECT_EQ(ExtraiTrechoAteAspas(5, QStringLiteral("abc")), "\n");
}

// Rules that need no database: each case with every box it shows.
TEST_F(TrataErroFixture, RulesOfTheErrorText)
{
    // The name ends at its closing quote, so the table name and the second line stay out of the
    // box.
    const QString fk =
        QStringLiteral("violation of FOREIGN KEY constraint \"FK_ABC\" on table \"DESDIS\"\n"
                       "-Foreign key reference target does not exist");
    // The first quote comes after the line break, so the excerpt spans two lines and drops " ficha
    // 12".
    const QString anulado =
        QStringLiteral("exception 3\n-VALOR_MENOR_ANULADO\n-Valor menor que o anulado\" ficha 12");
    // The box shows this text in capitals, but only a to z are raised: 'Ação' becomes 'AçãO', with
    // ç and ã as they were.
    const QString unico = QStringLiteral(
        "attempt to store duplicate value (visible to active transactions) in unique index "
        "\"IDX_NOME\"\n-Problematic key value is (\"NOME\" = 'Ação')");
    // Meets both the deadlock rule and the primary key rule. The first box quotes the message as
    // it came, the second in capitals.
    const QString deadlockPk =
        QStringLiteral("deadlock\n-update conflicts with concurrent update\n-constraint pk_log");

    struct Caso
    {
        QString mensagem;
        std::vector<Caixa> caixas;
    };
    // A message that no rule knows gets the general box alone; in the other cases here a rule's
    // box takes its place.
    const std::vector<Caso> casos = {
        {QStringLiteral("algo inesperado"), {geral(QStringLiteral("algo inesperado"))}},
        {fk,
         {erro("Atenção!!! " + CR + CR +
               "Existem Registros que dependem do Registro que você está tentando alterar ou "
               "excluir..." +
               CR + "A Operação será cancelada." + CR + CR +
               " Erro de chave estrangeira:\nFK_ABC\"")}},
        // Letters a to z count in any case.
        {QStringLiteral("constraint fk_x\" falhou"),
         {erro("Atenção!!! " + CR + CR +
               "Existem Registros que dependem do Registro que você está tentando alterar ou "
               "excluir..." +
               CR + "A Operação será cancelada." + CR + CR +
               " Erro de chave estrangeira:\nfk_x\"")}},
        {anulado,
         {erro("Atenção!!! " + CR + CR +
               "Erro de checagem! Com essa alteração o valor poderá ficar negativo devido já "
               "existir uma anulação! " +
               CR + "A Operação será cancelada." + CR + CR +
               " Checagem:\nVALOR_MENOR_ANULADO\n-Valor menor que o anulado\"")}},
        {unico,
         {erro("Atenção!!! " + CR + CR + "Violação de Chave Primária! Registro já Existe..." + CR +
               CR + "A Operação será cancelada." + CR +
               "ATTEMPT TO STORE DUPLICATE VALUE (VISIBLE TO ACTIVE TRANSACTIONS) IN UNIQUE "
               "INDEX \"IDX_NOME\"\n-PROBLEMATIC KEY VALUE IS (\"NOME\" = 'AçãO')")}},
        // Two rules, two boxes, and no general box after them.
        {deadlockPk,
         {aviso("Ocorreram Problemas com conflito de transação! " + CR + CR +
                "Tente novamente! Se persistir o problema entre em contato com seu "
                "representante ou suporte técnico, informando o problema abaixo." +
                CR + CR + "Descrição do problema: " + CR + deadlockPk),
          erro("Atenção!!! " + CR + CR + "Violação de Chave Primária! Registro já Existe..." + CR +
               CR + "A Operação será cancelada." + CR +
               "DEADLOCK\n-UPDATE CONFLICTS WITH CONCURRENT UPDATE\n-CONSTRAINT PK_LOG")}},
        {QStringLiteral("Field 'NOME' must have a value"),
         {erro("Atenção!!! " + CR + CR + "Campo de Preenchimento Obrigatório!!!" + CR + CR +
               "Favor Informar um Valor")}},
        {QStringLiteral("Dynamic SQL Error\n-Column unknown\n-A.XPTO"),
         {erro("Atenção!!! " + CR + CR + "Campo não encontrado na Tabela do Banco de Dados..." +
               CR + "Efetuar Atualização do TABDEF..." + CR + CR +
               "Pode ser Necessário Atualizar o Banco do Exercicio Anterior" + CR + CR +
               "Erro Campo Não Encontrado:DYNAMIC SQL ERROR\n-COLUMN UNKNOWN\n-A.XPTO")}},
        // The lock test compares accented capitals as they are: a text in
        // lower case reaches only the general box.
        {QStringLiteral("operação não permitida, banco de dados bloqueado!"),
         {geral(QStringLiteral("operação não permitida, banco de dados bloqueado!"))}},
    };
    for (const Caso &c : casos)
        verifica(c.mensagem, c.caixas);
}

// Rules 1 and 8 read the exercise database through a connection of their own.
TEST_F(TrataErroFixture, DetailDiscountRuleFollowsTheParameters)
{
    // The rule looks up its parameters in this database, so it has to exist before the first
    // message is handled.
    inst.criaExercicio(2025);
    const QString banco = inst.caminhoExercicio(2025);
    // Although the text says PRIMARY, no primary key box is expected. The constraint name and the
    // column names in brackets are what the detail rule looks for.
    const QString msg = QStringLiteral(
        "violation of PRIMARY or UNIQUE KEY constraint \"UNQ1_DESCON_DETALHE\" on table "
        "\"DESCON_DETALHE\" (FK_RECEIT_DESCON_DETALHE, IX_DESCSUB, IX_SUBORD)");
    const Caixa detalhe = aviso(
        "Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!" + CR + CR +
        "Conforme parametrizado, o sistema está controlando o saldo financeiro do desconto pelo "
        "Detalhamento da Ficha de Receita. " +
        CR + CR +
        "Verifique se existe Detalhamento da Conta Corrente igual o Detalhamento da Ficha de "
        "Receita. " +
        CR + CR +
        "OBS: Esta verificação ocorre independente do Detalhamento da Conta Corrente possuir "
        "data de encerramento. " +
        CR + CR + "Descrição do problema: " + CR + msg);
    // No quote follows FK_RECEIT_DESCON_DETALHE, so the excerpt runs to the end of the message,
    // closing bracket included.
    const Caixa chaveEstrangeira = erro(
        "Atenção!!! " + CR + CR +
        "Existem Registros que dependem do Registro que você está tentando alterar ou excluir..." +
        CR + "A Operação será cancelada." + CR + CR +
        " Erro de chave estrangeira:\nFK_RECEIT_DESCON_DETALHE, IX_DESCSUB, IX_SUBORD)");

    // The detail box comes for N or ME in RECEITA_DETALHE, and also for S when CTA_PAG_DESCO is N.
    // S with S shows none, nor does a lower-case n, so case counts. The null pair stands for
    // parameters that are not in the table.
    struct Caso
    {
        const char *receitaDetalhe;
        const char *ctaPagDesco;
        bool mostra;
    } casos[] = {
        {"N", "S", true},  {"ME", "S", true}, {"S", "N", true},
        {"S", "S", false}, {"n", "S", false}, {nullptr, nullptr, false},
    };
    for (const Caso &c : casos) {
        // Each case starts from an empty table, so no parameter of the case before can decide the
        // result.
        testsupport::exec(banco, "DELETE FROM CONFIG_ZELT");
        // RECEITA_DETALHE is stored with a space on each side, as ' N ', so the rule has to trim
        // it before comparing.
        if (c.receitaDetalhe)
            testsupport::exec(
                banco, QStringLiteral("INSERT INTO CONFIG_ZELT (MODULO, PARAMETRO, VALOR) VALUES "
                                      "('CONTAS', 'RECEITA_DETALHE', ' %1 ');"
                                      "INSERT INTO CONFIG_ZELT (MODULO, PARAMETRO, VALOR) VALUES "
                                      "('CONTAS', 'CTA_PAG_DESCO', '%2')")
                           .arg(c.receitaDetalhe, c.ctaPagDesco));
        // The key text also names FK_ columns: rule 4 shows its box too, so the
        // general box comes only when neither did.
        if (c.mostra)
            verifica(msg, {detalhe, chaveEstrangeira});
        else
            verifica(msg, {chaveEstrangeira});
    }
}

TEST_F(TrataErroFixture, LockedDatabaseRuleNamesWhoLockedIt)
{
    inst.criaExercicio(2025);
    const QString banco = inst.caminhoExercicio(2025);
    // The accented capitals are written exactly as the rule compares them; the same words in lower
    // case reach only the general box.
    const QString msg =
        QStringLiteral("exception 7\n-OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!");

    // The box takes the user's name and message from these columns, not from the error text.
    testsupport::exec(banco, "UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'JOSÉ', "
                             "BLOQMSG = 'Fechamento do mês'");
    verifica(msg, {erro("Atenção!!! " + CR + CR +
                        "Operação não permitida, banco de dados bloqueado para manutenção!" + CR +
                        CR + "A Operação será cancelada." + CR + CR +
                        "Usuário responsável pelo bloqueio: JOSÉ" + CR +
                        "Mensagem do usuário: Fechamento do mês" + CR + CR + "Erro:" + msg)});

    testsupport::exec(banco, "UPDATE CADCLI SET BLOQBANCO = 'N'");
    // With the lock lifted, this text gives a box holding the bare message: erro and not geral, so
    // without the "Ocorreram Problemas..." heading.
    verifica(QStringLiteral("FALHA CATASTRÓFICA"), {erro(QStringLiteral("FALHA CATASTRÓFICA"))});
}

TEST_F(TrataErroFixture, ARuleThatCannotReadTheDatabaseFallsBackToTheGeneralBox)
{
    // No database at all: rule 8 fails quietly, and the general box comes
    // even after another rule's box.
    const QString msg = QStringLiteral("FK_X\" FALHA CATASTRÓFICA");
    // The foreign key excerpt stops at the quote after FK_X, so the general box that follows is
    // the one that shows the whole message.
    verifica(msg, {erro("Atenção!!! " + CR + CR +
                        "Existem Registros que dependem do Registro que você está tentando "
                        "alterar ou excluir..." +
                        CR + "A Operação será cancelada." + CR + CR +
                        " Erro de chave estrangeira:\nFK_X\""),
                   geral(msg)});
    // Rule 1 failing counts as no box.
    const QString chave =
        QStringLiteral("UNQ1_DESCON_DETALHE _RECEIT_DESCON_DETALHE _DESCSUB _SUBORD");
    // The column names are written without their FK and IX beginnings, so the foreign key rule
    // does not match and only the detail rule is tried. There is no database to read its
    // parameters from.
    verifica(chave, {geral(chave)});
}

// ------------------------------------------------------------------ GravaLog

namespace {

// DB is kept as a Variant so that a null can be told from an entity number.
struct LinhaLog
{
    int pk;
    plat::Variant db;
    QString usuario, acao, tipo, codigo;
    QDate data;
    QTime hora;
};

// Reads through a connection of its own, which sees only committed rows, so a row found here was
// really committed by GravaLog. Sorting by PK_LOG gives the order of writing as long as the keys
// rise.
std::vector<LinhaLog> linhasLog(const QString &banco)
{
    auto con = testsupport::connectTo(banco);
    plat::SqlQuery q(con.get());
    q.setSql("SELECT PK_LOG, DB, USUARIO, DATA, HORA, ACAO, TIPO, CODIGO FROM LOG ORDER BY PK_LOG");
    q.open();
    std::vector<LinhaLog> r;
    // The values follow the member order of LinhaLog, where the date and time come last, and not
    // the column order of the SELECT.
    for (; !q.eof(); q.next())
        r.push_back({q.fieldByName("PK_LOG")->asInteger(), q.fieldByName("DB")->value(),
                     q.fieldByName("USUARIO")->asString(), q.fieldByName("ACAO")->asString(),
                     q.fieldByName("TIPO")->asString(), q.fieldByName("CODIGO")->asString(),
                     q.fieldByName("DATA")->asDate(), q.fieldByName("HORA")->asTime()});
    return r;
}

} // namespace

TEST_F(TrataErroFixture, GravaLogWritesTheServersClockAndTheIniUser)
{
    inst.criaExercicio(2025);
    const QString banco = inst.caminhoExercicio(2025);
    auto con = testsupport::connectTo(banco);
    plat::SqlQuery query(con.get());
    query.setSql("SELECT * FROM CADCLI");
    query.open(); // the caller's query is closed and reused

    // A second of margin on each side absorbs small differences between Qt's clock and the time
    // the database stores.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    // The first six codes have an action text. "Z" is unknown and "a" is in the wrong case: both
    // still write a row, with an empty action.
    const char *codigos[] = {"I", "A", "E", "X", "P", "AN", "Z", "a"};
    for (const char *c : codigos)
        GravaLog(query, c, "CADCLI", "123");
    const QDateTime depois = QDateTime::currentDateTime().addSecs(1);

    const auto linhas = linhasLog(banco);
    ASSERT_EQ(linhas.size(), 8u);
    // Paired by index with codigos. The space after the first three texts is part of the stored
    // value.
    const char *acoes[] = {"INCLUIU ", "ALTEROU ", "EXCLUIU ", "ESTORNOU",
                           "PAGOU",    "ANULOU",   "",         ""};
    for (size_t i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].acao, acoes[i]) << codigos[i];
        EXPECT_EQ(linhas[i].usuario, "ADMIN") << "no [LOGIN] section";
        EXPECT_EQ(linhas[i].tipo, "CADCLI");
        EXPECT_EQ(linhas[i].codigo, "123");
        EXPECT_GT(linhas[i].pk, 0) << "the database gives the key";
        EXPECT_TRUE(linhas[i].db.isNull()) << "not a multi-entity database";
        const QDateTime quando(linhas[i].data, linhas[i].hora);
        EXPECT_TRUE(quando >= antes && quando <= depois) << quando.toString().toStdString();
    }
}

TEST_F(TrataErroFixture, GravaLogCutsTheTextsToTheirColumns)
{
    inst.criaExercicio(2025);
    QFile ini(inst.zeltIni());
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // Replaces the default ADMIN with a name of 45 letters, five more than are kept. The file is
    // closed before GravaLog so that the name is on disk when it is read.
    ini.write("[LOGIN]\r\nUsuario=" + QByteArray(45, 'U') + "\r\n");
    ini.close();
    const QString banco = inst.caminhoExercicio(2025);
    auto con = testsupport::connectTo(banco);
    plat::SqlQuery query(con.get());
    // Type is cut from 61 characters to 50 and code from 50 to 40. The quote stands at position
    // 61, so it falls outside the part that is stored.
    GravaLog(query, "I", QString(60, 'T') + "'", QString(50, 'C'));
    const auto linhas = linhasLog(banco);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].usuario, QString(40, 'U'));
    EXPECT_EQ(linhas[0].tipo, QString(50, 'T'));
    EXPECT_EQ(linhas[0].codigo, QString(40, 'C'));
}

TEST_F(TrataErroFixture, GravaLogOnAMultiEntityDatabaseWritesTheEntity)
{
    inst.criaExercicio(2025);
    const QString banco = inst.caminhoExercicio(2025);
    // Written before Tdm is built, so that the module starts on a multi-entity database.
    testsupport::exec(banco, "UPDATE VERSAO SET NROSCRIPT = 15344");
    auto modulo = std::make_unique<Tdm>();
    ASSERT_TRUE(dm && dm->Cadcli);
    dm->Cadcli->refreshConnection(5);
    // Confirms that entity 5 is in force before anything is logged; otherwise a wrong DB in the
    // row could come from the set-up and not from GravaLog.
    ASSERT_EQ(RetornaFiltroDB(QString(), "AND"), "  AND DB = 5 ");

    // This query uses the module's own connection, while linhasLog opens another one to read the
    // result.
    plat::SqlQuery query(&dm->Conexao);
    GravaLog(query, "E", "DESDIS", "77");
    const auto linhas = linhasLog(banco);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].db.toInt(), 5);
    EXPECT_GT(linhas[0].pk, 0) << "the provisional -1 is replaced by the trigger";
    EXPECT_EQ(linhas[0].acao, "EXCLUIU ");
}

TEST_F(TrataErroFixture, GravaLogPassesDatabaseErrorsOn)
{
    const QString banco = inst.caminhoExercicio(2025);
    // criaExercicio is not called here, so the folder of the database has to be made by hand.
    QDir().mkpath(QFileInfo(banco).absolutePath());
    // A valid database without a LOG table: connecting works, and the failure can only come from
    // the statement GravaLog runs.
    testsupport::createDatabase(banco, {"CREATE TABLE OUTRA (A INTEGER);"});
    auto con = testsupport::connectTo(banco);
    plat::SqlQuery query(con.get());
    // Unlike the rules of TrataErro, which fail quietly, GravaLog lets the exception reach its
    // caller.
    EXPECT_THROW(GravaLog(query, "I", "X", "1"), plat::EFirebirdError);
}

// The application exception handler: the box each error gets, for errors
// raised by the real dataset and database layer and for the texts of rules
// whose situation the layer itself never produces.

#include "Campos.h"
#include "Instalacao.h"

#include "Application.h"
#include "BaseDados.h"
#include "CaminhosZelt.h"
#include "ClientDataSet.h"
#include "Exceptions.h"
#include "Messages.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "uAppException.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

using plat::DbErrorKind;
using plat::FieldType;
using plat::MsgIcon;
using testsupport::fd;
using testsupport::Instalacao;
using testsupport::requerido;

namespace {

// The expected texts break lines with a carriage return alone; an added line feed would make the
// comparison fail.
const QString CR = QStringLiteral("\r");
const QString Q = QStringLiteral("\"");

// One expected message box. The buttons are not kept here because verifica asks for Ok in each
// box.
struct Caixa
{
    QString caption;
    MsgIcon icon;
    QString text;
};

// Caption and icon shared by the boxes that merely inform; the structure errors and the warnings
// spell out their own.
Caixa info(const QString &t)
{
    return {QStringLiteral("Atenção"), MsgIcon::Information, t};
}

// The way through the menus, shared word for word by the three structure boxes below; the box for
// a changed field type words it differently and is written out in its case.
QString como()
{
    return "Como: " + Q + "Módulo Principal" + Q + "- Menu " + Q + "Utilitarios" + Q + "-" + Q +
           "Atualização da Base de Dados" + Q + " !!!";
}

// The three structure boxes look alike but differ in spaces, quotes and closing words, and the
// comparison is exact, so their texts are kept apart. For a dataset error the table shown is the
// dataset's name, such as cdsX.
Caixa campoNaoEncontrado(const QString &campo, const QString &tabela)
{
    return {QStringLiteral("ERRO DE ESTRUTURA"), MsgIcon::Information,
            "O Campo " + Q + campo + Q + " não foi encontrado na tabela " + tabela + "!! " + CR +
                "Atualize a estrutura dos arquivos!!!" + CR + como() + CR + CR +
                "Caso a atualização não resolver o problema, atualize a " + Q +
                "Definição das tabelas" + Q + "-" + Q + "TABDEF" + Q + " pelo " + Q +
                "ATUALIZADOR AUTOMÁTICO" + Q + " ou pela internet no site."};
}

// The blank after the last full stop belongs to the expected text.
Caixa tabelaDesconhecida(const QString &tabela)
{
    return {QStringLiteral("ERRO DE ESTRUTURA"), MsgIcon::Information,
            "A Tabela " + Q + tabela + Q + " não foi encontrada no banco de dados !! " + CR +
                "Atualize a estrutura dos arquivos!!!" + CR + como() + CR + CR +
                "Caso a atualização não resolver o problema, atualize a " + Q +
                "Definição das tabelas" + Q + "-" + Q + "TABDEF" + Q +
                " pelo atualizador automático ou pela internet no site. "};
}

// No table is named here; the column comes as the engine's error gives it, alias included, as in
// P.SALDO.
Caixa colunaDesconhecida(const QString &coluna)
{
    return {QStringLiteral("ERRO DE ESTRUTURA"), MsgIcon::Information,
            "O Campo " + Q + coluna + Q + " não foi encontrado na tabela !! " + CR +
                "Atualize a estrutura dos arquivos!!!" + CR + como() + CR + CR +
                "Caso a atualização não resolver o problema, atualize a " + Q +
                "Definição das tabelas" + Q + "-" + Q + "TABDEF" + Q + " através do módulo " + Q +
                "atualizador automático via internet" + Q + " ou pelo site."};
}

// The box for an error that no rule knows; the error's own text follows the colon with no space
// between.
Caixa geral(const QString &texto)
{
    return info("O seguinte erro ocorreu..." + CR + "Erro:" + texto);
}

// Gives the text that {texto} stands for: the message of a plat error as it is, or what() read as
// UTF-8 for another standard exception.
QString textoDe(const std::exception &e)
{
    if (auto *p = dynamic_cast<const plat::Exception *>(&e))
        return p->message();
    return QString::fromUtf8(e.what());
}

struct AppExceptionFixture : ::testing::Test
{
    // Declared before guard, which points to it: members are destroyed in reverse order, so the
    // guard goes first.
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard{&msgs};
    TfrmAppException handler;

    // Runs the action, hands what it raised to the handler, and checks the
    // boxes; `{texto}` in an expected text stands for the error's own text.
    void verifica(const char *caso, const std::function<void()> &acao, std::vector<Caixa> esperadas)
    {
        // One test calls this many times; without clearing, the boxes of earlier cases would be
        // counted too.
        msgs.clear();
        QString texto;
        try {
            acao();
            ADD_FAILURE() << caso << ": nothing raised";
            return;
        } catch (const std::exception &e) {
            // An engine's text is known only once the error is raised, so it is kept here and put
            // into the expected boxes below.
            texto = textoDe(e);
            handler.AppException(e);
        }
        // Guards the indexing below. In a helper this assertion leaves verifica and not the test,
        // so the later cases still run. An empty esperadas means that the error has to pass
        // without a box.
        ASSERT_EQ(msgs.shown.size(), esperadas.size())
            << caso << ": " << texto.toStdString() << "\n"
            << msgs.texts().join("\n---\n").toStdString();
        for (size_t i = 0; i < esperadas.size(); ++i) {
            esperadas[i].text.replace(QStringLiteral("{texto}"), texto);
            EXPECT_EQ(msgs.shown[i].caption, esperadas[i].caption) << caso;
            EXPECT_EQ(msgs.shown[i].icon, esperadas[i].icon) << caso;
            EXPECT_EQ(msgs.shown[i].text, esperadas[i].text) << caso << ": " << texto.toStdString();
            EXPECT_EQ(msgs.shown[i].buttons, plat::MsgButtons::Ok) << caso;
        }
    }
};

} // namespace

// Errors of the dataset layer, raised for real.
TEST_F(AppExceptionFixture, DatasetErrorsGetTheirPortugueseBoxes)
{
    plat::ClientDataSet cds(QStringLiteral("cdsX"));
    // NOME is required and QTD is a Smallint so that the cases below can break those two limits.
    // The dataset starts without records, and none is ever posted successfully.
    cds.fieldDefs() = {fd("ID", FieldType::Integer), requerido(fd("NOME", FieldType::String, 20)),
                       fd("QTD", FieldType::Smallint), fd("VALOR", FieldType::Float)};
    cds.createDataSet();

    verifica("field not found", [&] { cds.fieldByName("SALDO"); },
             {campoNaoEncontrado("SALDO", "cdsX")});
    verifica("value required",
             [&] {
                 // ID gets a value so that NOME, left empty, is the field the post complains of.
                 cds.append();
                 cds.fieldByName("ID")->setAsInteger(1);
                 cds.post();
             },
             {info("O Campo 'NOME' deve ser preenchido!!")});
    // The record was refused and is still pending; it is dropped here so that the next case starts
    // from a new one.
    cds.cancel();
    verifica(
        "range",
        [&] {
            cds.append();
            // 40000 is above 32767, the Smallint maximum. The assignment itself has to throw, not
            // a later post.
            cds.fieldByName("QTD")->setAsInteger(40000);
        },
        {info("O Valor Informado de: <'40000'%> é Inválido!!  O Valor do Campo  <QTD>  deve estar "
              "entre  <-32768>  e  <32767%>")});
    // Relies on the append of the case before: VALOR can be assigned because that record is still
    // being inserted.
    verifica("conversion", [&] { cds.fieldByName("VALOR")->setAsString("12a"); },
             {info("Data ou Número Inválido." + CR +
                   " Verifique se os dados digitados estão dentro da faixa permitida! O seguinte "
                   "Erro Ocorreu:'12a' is not a valid floating point value")});
    // Ends the insertion, so the next assignment meets a dataset that is not in edit, and the
    // deletion after it one that holds no record.
    cds.cancel();
    verifica("not editing", [&] { cds.fieldByName("ID")->setAsInteger(2); },
             {info("O Arquivo não está em modo edição ou inserção!!")});
    verifica("empty dataset", [&] { cds.deleteRecord(); },
             {info("Operação inválida em uma tabela vazia!!")});
    // No special rule covers this error, and a dataset error then shows its own text alone,
    // without the general heading.
    verifica("other dataset error", [&] { cds.setIndexName("NADA"); }, {info("{texto}")});
    cds.close();
    // The text carries the dataset's name; the kind still finds the rule.
    verifica("closed dataset", [&] { cds.edit(); },
             {info("Um Arquivo utilizado por esta janela não está Aberto!!")});
}

// Errors of Firebird itself, raised by statements on a real database.
TEST_F(AppExceptionFixture, FirebirdErrorsGoThroughTheCodeTableOrTheGeneralRules)
{
    testsupport::TempDir dir;
    const QString banco = dir.file("erros.fdb");
    // The objects of the script each serve a case: the primary key, the unique index on NOME, the
    // foreign key from FILHO to PAI and an exception raised by a procedure. SET TERM changes the
    // terminator so that the semicolon inside the procedure body does not end the statement.
    testsupport::createDatabase(
        banco, {"CREATE TABLE PAI (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20));"
                "CREATE UNIQUE INDEX IDX_PAI_NOME ON PAI (NOME);"
                "CREATE TABLE FILHO (ID INTEGER NOT NULL PRIMARY KEY, PAI INTEGER, "
                "CONSTRAINT FK_FILHO_PAI FOREIGN KEY (PAI) REFERENCES PAI (ID));"
                "CREATE EXCEPTION E_BLOQUEIO 'Periodo encerrado';"
                "SET TERM ^ ;"
                "CREATE PROCEDURE BLOQUEIA AS BEGIN EXCEPTION E_BLOQUEIO; END^"
                "SET TERM ; ^"
                "INSERT INTO PAI (ID, NOME) VALUES (1, 'A');"
                "INSERT INTO FILHO (ID, PAI) VALUES (1, 1);"});
    auto con = testsupport::connectTo(banco);

    // NOME is new here, and the ID is new in the next case, so each insert breaks one constraint
    // alone; the two get different boxes.
    verifica("duplicate primary key",
             [&] { con->executeDirect("INSERT INTO PAI (ID, NOME) VALUES (1, 'B')"); },
             {info("Chave Primária já existente. Regitro não pode ser duplicado")});
    verifica("duplicate in a unique index",
             [&] { con->executeDirect("INSERT INTO PAI (ID, NOME) VALUES (2, 'A')"); },
             {{"Atenção", MsgIcon::Warning,
               "Não foi possível inserir este Registro. Violação de Chave!!"}});
    verifica("master with details", [&] { con->executeDirect("DELETE FROM PAI WHERE ID = 1"); },
             {info("Este registro não pode ser excluído porque" + CR +
                   "Existem outros que dependem dele e que não foram excluídos")});
    verifica("exception of the database", [&] { con->executeDirect("EXECUTE PROCEDURE BLOQUEIA"); },
             {info("Exceção encontrata no banco de dados. {texto}")});
    verifica("unknown table",
             [&] {
                 plat::SqlQuery q(con.get());
                 q.setSql("SELECT * FROM CLIENTES");
                 q.open();
             },
             {tabelaDesconhecida("CLIENTES")});
    verifica("unknown column",
             [&] {
                 plat::SqlQuery q(con.get());
                 q.setSql("SELECT P.SALDO FROM PAI P");
                 q.open();
             },
             {colunaDesconhecida("P.SALDO")});
    // A code the table does not know: the engine's own text, not silence.
    verifica("other engine error", [&] { con->executeDirect("UPDATE PAI SET ID = 'x'"); },
             {geral("{texto}")});

    // A row another transaction holds, with no waiting.
    auto outra = testsupport::connectTo(banco);
    // Set before the connection is closed and opened again, so that the new session takes it. If
    // it waited on locks, the second update would wait for a row that this same thread holds, and
    // the test would not end.
    outra->setParam("WaitOnLocks", "False");
    outra->close();
    outra->open();
    // Keeps the first update uncommitted while the other connection tries the same row.
    plat::Transaction t(*con);
    con->executeDirect("UPDATE PAI SET NOME = 'B' WHERE ID = 1");
    verifica("record locked",
             [&] { outra->executeDirect("UPDATE PAI SET NOME = 'C' WHERE ID = 1"); },
             {info("Acesso ao registro foi negado." + CR + CR +
                   "O mesmo esta em uso por outro usuário." + CR + CR +
                   "Verifique, ou tente mais tarde.")});
}

// The database rules by the texts they read, for the situations the layer
// never raises itself (printers, windows, other data-access engines).
TEST_F(AppExceptionFixture, DatabaseRulesByText)
{
    struct Caso
    {
        QString texto;
        // General leaves the text alone to find the rule; the case with MasterHasDetail carries
        // the kind too and gets the same box as its General twin.
        DbErrorKind tipo;
        Caixa caixa;
    };
    // Small differences in the text choose different boxes: a bare Key violation is a warning,
    // while the same words after a dataset name give an information box with the text added.
    // PercConsumo and PercPerda are shown by written-out names, while Desconto stays as it is. The
    // last case has no rule and shows its text unchanged.
    const std::vector<Caso> casos = {
        {"cdsX: Field 'VALOR' is not of the expected type",
         DbErrorKind::General,
         {"ERRO DE ESTRUTURA", MsgIcon::Information,
          "O Tipo do Campo " + Q + "VALOR" + Q + " foi modificado !!  " + CR +
              "Atualize a estrutura dos arquivos!!!" + CR + "Entre no " + Q + "Módulo Principal" +
              Q + "- Menu " + Q + "Utilitarios" + Q + "-" + Q + "Correção da Base de Dados" + Q +
              " - " + Q + "Correção da Estrutura" + Q + "!!!" + CR + CR +
              "Caso a atualização não resolver o problema, atualize a " + Q +
              "Definição das tabelas" + Q + " pela internet no site."}},
        {"Key violation",
         DbErrorKind::General,
         {"Atenção", MsgIcon::Warning,
          "Não foi possível inserir este Registro. Violação de Chave!!"}},
        {"cdsX: Key violation", DbErrorKind::General,
         info("Violação de chave primária! Código já existe! Verifique! " + CR +
              "cdsX: Key violation")},
        {"Master has detail records. Cannot delete or modify.", DbErrorKind::General,
         info("Não é possivel deletar este registro." + CR +
              "Está sendo utilizado em outro(s) cadastro(s)." + CR + CR +
              "Verifique e tente novamente...")},
        {"cdsX: Master has detail records. Cannot delete or modify.", DbErrorKind::MasterHasDetail,
         info("Não é possivel deletar este registro." + CR +
              "Está sendo utilizado em outro(s) cadastro(s)." + CR + CR +
              "Verifique e tente novamente...")},
        {"'31/02/2024' is not a valid date", DbErrorKind::General,
         info("Data inválida, favor redigitá-la.")},
        {"Record locked by another user", DbErrorKind::General,
         info("Acesso ao registro foi negado." + CR + CR +
              "O mesmo esta em uso por outro usuário." + CR + CR +
              "Verifique, ou tente mais tarde.")},
        {"Record/Key deleted", DbErrorKind::General,
         info("Este registro foi excluído por outro usuário!!")},
        {"Field value required. Field: NOME", DbErrorKind::General,
         info("O Campo NOME deve ser preenchido!!")},
        {"There is no default printer currently selected", DbErrorKind::General,
         info("ATENÇÃO! Não existe impressora instala ou definida como padrão.")},
        {"Table does not exist. File: CLIENTES.DB", DbErrorKind::General,
         info("O Arquivo não existe. -> CLIENTES.DB")},
        {"Cannot focus a disabled or invisible window", DbErrorKind::General,
         info("Não é possível focar uma janela invisível ou inexistente!!")},
        {"Circular datalinks are not allowed", DbErrorKind::General,
         info("Ocorreu um Circular Datalink!!")},
        {"'1,2,3' is not a valid floating point value for field 'VALOR'", DbErrorKind::General,
         info("Número inválido favor redigitá-lo!")},
        {"Invalid input value. Use escape key to abandon changes", DbErrorKind::General,
         info("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o "
              "conteúdo anterior")},
        {"'150' is not a valid value for field 'PercConsumo'. The allowed range is 0 to 100",
         DbErrorKind::General,
         info("O Valor Informado de: <'150'%> é Inválido!!  O Valor do Campo  <Percentual de "
              "Consumo>  deve estar entre  <0>  e  <100%>")},
        {"'-5' is not a valid value for field 'PercPerda'. The allowed range is 0 to 100",
         DbErrorKind::General,
         info("O Valor Informado de: <'-5'%> é Inválido!!  O Valor do Campo  <Percentual da "
              "Perda>  deve estar entre  <0>  e  <100%>")},
        // A field whose name holds "to" keeps the range's bounds.
        {"'-1' is not a valid value for field 'Desconto'. The allowed range is 0 to 99",
         DbErrorKind::General,
         info("O Valor Informado de: <'-1'%> é Inválido!!  O Valor do Campo  <Desconto>  deve "
              "estar entre  <0>  e  <99%>")},
        // A text that holds what looks like a placeholder is shown as it is.
        {"'%2' is not a valid value for field '%1'. The allowed range is 0 to 100",
         DbErrorKind::General,
         info("O Valor Informado de: <'%2'%> é Inválido!!  O Valor do Campo  <%1>  deve estar "
              "entre  <0>  e  <100%>")},
        {"Missing data provider or data packet", DbErrorKind::General,
         info("Missing data provider or data packet")},
    };
    // The UTF-8 bytes are a temporary that lasts until the call returns, long enough for the
    // pointer verifica takes. The lambda captures c by reference, which holds because it runs
    // within the same pass of the loop.
    for (const Caso &c : casos)
        verifica(c.texto.toUtf8().constData(), [&] { throw plat::EDatabaseError(c.texto, c.tipo); },
                 {c.caixa});
    // A database error without text gets no box.
    verifica("empty text", [] { throw plat::EDatabaseError(QString()); }, {});
}

TEST_F(AppExceptionFixture, FirebirdCodesAndOtherErrors)
{
    // Returns the action rather than throwing. The inner lambda copies the codes because it runs
    // after fb has returned; texto is copied as a pointer, so it has to be a literal or outlive
    // the action.
    auto fb = [](std::vector<long> codigos, const char *texto) {
        return [codigos, texto] { throw plat::EFirebirdError(texto, codigos, -901); };
    };
    verifica("client-side code", fb({0x14000001}, "truncated"),
             {info("Expressão numérica inválida ou string truncada. Contate Suporte")});
    // The engine's text is joined straight to the box's last word, with no space.
    verifica("connection refused", fb({335544472}, "Your user name and password are not defined"),
             {info("Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o "
                   "AdministradorYour user name and password are not defined")});
    verifica("corruption", fb({335544404}, "database file appears corrupt"),
             {info("Foi detecado corrupção no Banco de Dados." + CR +
                   " Anote o módulo que está operando e contate o suporte técnico")});
    // The first code also heads the lost-link error of the last test. There it comes with
    // 335544727 and the Connection kind; here it comes with 335544722 and gets a box of its own,
    // though the text starts alike.
    verifica("server not found",
             fb({335544721, 335544722},
                "Unable to complete network request to host \"srv\".\n-Failed to establish a "
                "connection."),
             {info("O servidor de rede selecionado no SetupServer não foi encontrado {texto}")});
    verifica("unknown code", fb({335544999}, "the engine said no"), {geral("the engine said no")});
    verifica("plain error", [] { throw std::runtime_error("falhou"); }, {geral("falhou")});
    verifica("program error", [] { throw plat::Exception("Não é possível criar o diretório: /x"); },
             {geral("Não é possível criar o diretório: /x")});
    verifica("one-line unknown column", [] { throw plat::Exception("Column unknown NOME"); },
             {colunaDesconhecida("NOME")});
    verifica("one-line unknown table", [] { throw plat::Exception("Table unknown CLIENTES"); },
             {tabelaDesconhecida("CLIENTES")});
    // EAbort ends the work without a word to the user, so no box is expected.
    verifica("silent abort", [] { throw plat::EAbort(); }, {});
}

// The handler installed for the program is this one.
TEST_F(AppExceptionFixture, TheProgramsHandlerIsInstalledWithTheSettingsFolder)
{
    Instalacao inst(2025);
    // The test sets no handler itself: asking for the settings folder is what is expected to
    // install it.
    RetornaPastaIni("ZELT.INI");
    // Goes through the installed handler, not the fixture's own; its box still lands in msgs
    // because guard put that service in place.
    plat::Application::handleException(plat::EDatabaseError(
        "cdsY: Cannot perform this operation on a closed dataset", DbErrorKind::ClosedDataSet));
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text, "Um Arquivo utilizado por esta janela não está Aberto!!");
    // The handler is program-wide and would otherwise stay for the tests that follow.
    plat::Application::setExceptionHandler(nullptr);
}

// A lost link to the server: the exercise connection is made again, work not
// yet committed is gone, and the user is told so in the one box that tells
// of the lost link; the program goes on.
TEST_F(AppExceptionFixture, LostConnectionReconnectsTheExerciseDatabaseOnce)
{
    Instalacao inst(2025);
    inst.criaExercicio(2025);
    // modulo owns the data module that the test reaches through dm, so dm may be used only until
    // the reset at the end.
    auto modulo = std::make_unique<Tdm>();
    ASSERT_TRUE(dm->Conexao.connected());
    msgs.clear();

    // This work is left uncommitted so that the count of LOG further down can show that it did not
    // survive the reconnection.
    dm->Conexao.startTransaction();
    dm->Conexao.executeDirect("INSERT INTO LOG (PK_LOG, USUARIO) VALUES (-1, 'PERDIDO')");
    const char *texto = "Unable to complete network request to host \"srv\".\n-Error writing data "
                        "to the connection.\n-send";
    // The link is in fact still up; the error alone has to make the handler drop the transaction
    // and connect again.
    verifica(
        "lost link",
        [&] {
            throw plat::EFirebirdError(texto, {335544721, 335544727}, -902,
                                       DbErrorKind::Connection);
        },
        {info("FALHA DE CONEXÃO. TENTE NOVAMENTE!!{texto}" + CR + CR +
              "A conexão com o banco de dados foi restabelecida." + CR +
              "O que ainda não estava gravado quando ela caiu foi desfeito: repita a operação.")});
    EXPECT_TRUE(dm->Conexao.connected());
    EXPECT_FALSE(dm->Conexao.inTransaction());
    EXPECT_FALSE(plat::Application::terminated());
    {
        // The block ends the query before a later case makes the connection again.
        plat::SqlQuery q(&dm->Conexao);
        q.setSql("SELECT COUNT(*) N FROM LOG");
        q.open();
        EXPECT_EQ(q.fieldByName("N")->asInteger(), 0) << "the open transaction was rolled back";
    }
    {
        // The new session carries the entity context again, as the first one did.
        plat::SqlQuery q(&dm->Conexao);
        // USER_SESSION values belong to one attachment in Firebird, so a value found here was set
        // after the reconnection.
        q.setSql("SELECT RDB$GET_CONTEXT('USER_SESSION', '_DB') AS CTX FROM RDB$DATABASE");
        q.open();
        EXPECT_EQ(q.fieldByName("CTX")->asString(), "-1");
    }

    // A session ended under the program (a server stopped, an administrator)
    // is a lost link too, whatever the engine's text.
    verifica("session shut down",
             [] {
                 // The kind is General and the text does not speak of a network request, so the
                 // code 335544856 has to be enough.
                 throw plat::EFirebirdError("connection shutdown", {335544856}, -902,
                                            DbErrorKind::General);
             },
             {info("FALHA DE CONEXÃO. TENTE NOVAMENTE!!connection shutdown" + CR + CR +
                   "A conexão com o banco de dados foi restabelecida." + CR +
                   "O que ainda não estava gravado quando ela caiu foi desfeito: repita a "
                   "operação.")});

    // The same rule from any error text, in any letter case.
    verifica("general error", [] { throw std::runtime_error("Unable TO complete the request"); },
             {info("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable TO complete the request" + CR + CR +
                   "A conexão com o banco de dados foi restabelecida." + CR +
                   "O que ainda não estava gravado quando ela caiu foi desfeito: repita a "
                   "operação.")});

    // With the database gone the program is not ended: the user is told.
    const QString arquivo = inst.caminhoExercicio(2025);
    // Moves the file away so that the handler's new attempt to connect fails, which leads to the
    // other ending of the text and a warning icon.
    ASSERT_TRUE(QFile::rename(arquivo, arquivo + ".fora"));
    verifica("database error",
             [] {
                 throw plat::EDatabaseError("unable to complete network request",
                                            DbErrorKind::Connection);
             },
             {{"Atenção", MsgIcon::Warning,
               "FALHA DE CONEXÃO. TENTE NOVAMENTE!!unable to complete network request" + CR + CR +
                   "Não foi possível restabelecer a conexão com o banco de dados." + CR +
                   "Verifique a rede e o servidor e tente novamente."}});
    EXPECT_FALSE(plat::Application::terminated());
    // Puts the database back before the module and the installation are torn down.
    ASSERT_TRUE(QFile::rename(arquivo + ".fora", arquivo));

    // The module goes first, while inst still exists, and the handler after it, so that it does
    // not stay for other tests.
    modulo.reset();
    plat::Application::setExceptionHandler(nullptr);
}

// The audit-log data module on a real exercise database: the prepared
// LOG_DB insert, the user and CPF lookups on SENHA, the key lookups.

#include "Instalacao.h"

#include "Application.h"
#include "BaseDados.h"
#include "Configuracao.h"
#include "Dados_Log.h"
#include "Exceptions.h"
#include "Messages.h"
#include "Params.h"
#include "SqlQuery.h"
#include "classe.cadcli.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using testsupport::Instalacao;

namespace {

// The family's tables this module works on (the accounting product owns them).
const char *const kTabelasLog =
    "CREATE TABLE TESTE_IXU (A INTEGER NOT NULL, B INTEGER NOT NULL, C INTEGER, "
    "CONSTRAINT IXU_TESTE UNIQUE (B, A), CONSTRAINT OUTRA_UNICA UNIQUE (C));";

// Shared by the expected inserts with and without an entity. The outer TRIM is needed because
// cutting at 255 or 18 characters can leave a blank at the end. The text ends in a comma since the
// program's path, name and version follow as literals.
const QString kValores = QStringLiteral(
    "TRIM(SUBSTRING(TRIM(:USUARIO) FROM 1 FOR 255)), TRIM(SUBSTRING(TRIM(:CPF) FROM 1 FOR 18)), "
    ":ACAO, :TABELA, :LOG, :SQL,");

// Gives each test its own installation for 2025 but no database; a test that needs one calls
// criaBanco. Messages are captured instead of shown.
struct LogFixture : ::testing::Test
{
    Instalacao inst{2025};
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard{&msgs};

    // The handler belongs to the whole process. Clearing it keeps one test's handler from reaching
    // UserSettingsFolder, which checks that none is installed.
    void TearDown() override { plat::Application::setExceptionHandler(nullptr); }

    QString criaBanco() { return inst.criaExercicio(2025, {QString::fromLatin1(kTabelasLog)}); }

    // Sets only the six text parameters. On a multi-entity database PK_LOG_DB and DB keep the
    // values TdmLog gave them. The blanks around the CPF and the 5000 characters of LOG are there
    // for the checks on the stored row.
    void executaInsert(TdmLog &log, const QString &usuario)
    {
        log.sqlLog.setParam("USUARIO", usuario);
        log.sqlLog.setParam("CPF", " 123.456.789-00 ");
        log.sqlLog.setParam("ACAO", "ALTEROU");
        log.sqlLog.setParam("TABELA", "CADCLI");
        log.sqlLog.setParam("LOG", QString(5000, 'x'));
        log.sqlLog.setParam("SQL", "UPDATE CADCLI SET EST = 'MG'");
        log.sqlLog.execSql();
    }
};

} // namespace

TEST(DadosLog, TheInsertWritesTheProgramAsQuotedLiterals)
{
    // Must come before TdmLog is built, because the program's path is written into the insert at
    // that moment. The apostrophe in d'avila has to appear doubled in the literal.
    plat::Application::setExeFilePath("/opt/zelt/d'avila/siops");
    TdmLog log;
    EXPECT_EQ(dmLog, &log);
    EXPECT_FALSE(log.BDLog.connected()) << "creation connects nothing";
    EXPECT_EQ(log.sqlLog.sql(),
              "INSERT INTO LOG_DB (USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, NOMEARQ, "
              "VERSAOARQ) VALUES (" +
                  kValores + "'/opt/zelt/d''avila/siops', 'siops', '" + VersaoExe() + "')");
    const plat::Params &p = log.sqlLog.params();
    EXPECT_EQ(p.names(), (QStringList{"USUARIO", "CPF", "ACAO", "TABELA", "LOG", "SQL"}));
    // LOG is declared as a memo because its text may be long; the short fields are plain strings.
    EXPECT_EQ(p.find("LOG")->type, plat::FieldType::Memo);
    EXPECT_EQ(p.find("TABELA")->type, plat::FieldType::String);
    EXPECT_EQ(TdmLog::VersaoArquivo("SIOPS"), "SIOPS (" + VersaoExe() + ")");
    EXPECT_EQ(TdmLog::VersaoArquivo("  "), VersaoExe());
    // The path is global, so it is cleared again for the tests that follow.
    plat::Application::setExeFilePath(QString());
}

TEST_F(LogFixture, InsertRunsAndLookupsAnswerOnTheExerciseDatabase)
{
    const QString banco = criaBanco();
    TdmLog log;
    log.BDLog.open();
    EXPECT_EQ(log.BDLog.param("ServerCharSet"), "WIN1252");
    // The test sets no database name; the module works out the path from the installation and its
    // year.
    EXPECT_TRUE(log.BDLog.databaseName().endsWith("ARQ2025/ZELT2025.FDB"));
    executaInsert(log, "  Ana  ");

    // A second connection sees only committed work, so finding the row proves that the insert was
    // committed as well.
    auto con = testsupport::connectTo(banco);
    plat::SqlQuery q(con.get());
    q.setSql("SELECT * FROM LOG_DB");
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName("USUARIO")->asString(), "Ana");
    EXPECT_EQ(q.fieldByName("CPF")->asString(), "123.456.789-00");
    EXPECT_EQ(q.fieldByName("LOG")->asString().size(), 5000);
    EXPECT_EQ(q.fieldByName("CAMINHOARQ")->asString(), inst.pastaExe() + "siops");
    EXPECT_EQ(q.fieldByName("NOMEARQ")->asString(), "siops");
    EXPECT_EQ(q.fieldByName("VERSAOARQ")->asString(), VersaoExe());
    // The insert for a single entity does not name the DB column, so it stays null.
    EXPECT_TRUE(q.fieldByName("DB")->isNull());
    q.close();

    // An empty search: the structure of LOG_DB and no rows.
    log.cdsPesq.open();
    EXPECT_EQ(log.cdsPesq.commandText(), "SELECT * FROM LOG_DB WHERE ID = 0 ");
    EXPECT_TRUE(log.cdsPesq.isEmpty());
    EXPECT_TRUE(log.cdsPesq.findField("CAMINHOARQ"));

    // Closes the data set first so that the new table name is used by a fresh query. Each column
    // becomes "name:position:type", for example "PK_LOG_DB:0:LONG", where LONG is Firebird's own
    // name for INTEGER.
    auto colunas = [](plat::ClientDataSet &ds, const char *tabela) {
        ds.close();
        ds.setParam("TABELA", tabela);
        ds.open();
        QStringList r;
        for (ds.first(); !ds.eof(); ds.next())
            r << ds.fieldByName("CAMPO")->asString() + ":" + ds.fieldByName("POSICAO")->asString() +
                     ":" + ds.fieldByName("TIPO_NOME")->asString();
        return r;
    };
    EXPECT_EQ(colunas(log.qrPK, "LOG_DB"), QStringList{"PK_LOG_DB:0:LONG"});
    // SENHA has no primary key, and the lookup answers with no rows rather than an error.
    EXPECT_EQ(colunas(log.qrPK, "SENHA"), QStringList{});
    // Positions follow the constraint, declared as (B, A), and not the order of the table's
    // columns. Column C belongs to OUTRA_UNICA and must not show up.
    EXPECT_EQ(colunas(log.qrUnqIXU, "TESTE_IXU"), (QStringList{"B:0:LONG", "A:1:LONG"}));

    // The lookups can go to the program's own connection instead.
    auto outra = testsupport::connectTo(banco);
    log.setConexaoProjeto(outra.get());
    EXPECT_EQ(log.ConexaoProjeto(), outra.get());
    EXPECT_EQ(colunas(log.qrPK, "LOG"), QStringList{"PK_LOG:0:LONG"});
}

TEST_F(LogFixture, UserAndCpfRules)
{
    const QString banco = criaBanco();
    // The rows are built to mislead a careless lookup: a second 'ana' without a CPF, a CPF made
    // only of punctuation, an apostrophe in login and name, and "_" and "%" as ordinary
    // characters.
    testsupport::exec(banco,
                      "INSERT INTO SENHA (LOGIN, NOME, CPF) VALUES ('ana', ' ANA SILVA ', "
                      "' 222.333.444-55 ');"
                      "INSERT INTO SENHA (LOGIN, NOME, CPF) VALUES ('ana', 'ANA SILVA', NULL);"
                      "INSERT INTO SENHA (LOGIN, NOME, CPF) VALUES ('bia', 'BIA', '.-');"
                      "INSERT INTO SENHA (LOGIN, NOME, CPF) VALUES ('d''avila', 'JOÃO D''AVILA', "
                      "'999');"
                      "INSERT INTO SENHA (LOGIN, NOME, CPF) VALUES ('a_b', 'A_B 100%', '777');");
    TdmLog log;
    // Joins both kept values so that each check covers the pair; "|" alone means neither is set.
    auto ativo = [&] { return log.UsuarioAtivo() + "|" + log.UsuarioCPF(); };

    // Nothing to look up with: nothing changes while disconnected.
    log.setUsuarioCPF("ana", "", "");
    EXPECT_EQ(ativo(), "|");
    log.setUsuarioCPF("", " Zé ", " 111 ");
    EXPECT_EQ(ativo(), "Zé|111") << "user and CPF given";

    log.BDLog.open();
    // The cases run on one object and lean on each other, so their order matters. A lookup that
    // finds nothing leaves the previous pair: after d'avila, the bia row still answers "JOÃO
    // D'AVILA|999". Values that are passed in win over those found, so "Ana Silva" keeps the
    // caller's spelling and only the CPF comes from SENHA.
    struct Caso
    {
        const char *login, *usuario, *cpf, *esperado;
    } casos[] = {
        {"ana", "", "111", "ANA SILVA|111"},
        {"ana", "Ana Silva", "", "Ana Silva|222.333.444-55"},
        {"ana", "", "", "ANA SILVA|222.333.444-55"},
        {"", "ana silva", "", "ana silva|222.333.444-55"},
        {"ana", "", ".-.-", "ANA SILVA|222.333.444-55"}, // dots and dashes are no CPF
        {"d'avila", "", "", "JOÃO D'AVILA|999"},
        {"bia", "", "", "JOÃO D'AVILA|999"}, // a CPF without digits changes nothing
        {"x') OR (1=1", "", "", "JOÃO D'AVILA|999"},
        // Logins and names are matched as typed: "_" and "%" are no wildcards.
        {"an_", "", "", "JOÃO D'AVILA|999"},
        {"%", "", "", "JOÃO D'AVILA|999"},
        {"", "ana%", "", "JOÃO D'AVILA|999"},
        {"a_b", "", "", "A_B 100%|777"},
        {"", "Jo_o d'avila", "", "A_B 100%|777"},
        {"a_b", "a_b 100%", "", "a_b 100%|777"},
    };
    for (const Caso &c : casos) {
        log.setUsuarioCPF(c.login, c.usuario, c.cpf);
        EXPECT_EQ(ativo(), c.esperado) << c.login << "/" << c.usuario << "/" << c.cpf;
    }

    // A CPF that is passed in is answered as it is, and user and CPF become the active pair
    // without needing a row in SENHA.
    EXPECT_EQ(log.getUsuarioCPF("Outro", "5.5").toString(), "5.5");
    EXPECT_EQ(ativo(), "Outro|5.5");
    // Case and outer blanks do not make it another user. No row in SENHA has this name, so the 5.5
    // can only be the kept value.
    EXPECT_EQ(log.getUsuarioCPF("outro ", "").toString(), "5.5") << "same user: the kept CPF";
    EXPECT_EQ(log.getUsuarioCPF("ana silva", "").toString(), "222.333.444-55");
    EXPECT_EQ(ativo(), "ana silva|222.333.444-55");
    // Unlike setUsuarioCPF, an unknown name does replace the active user here and empties the CPF,
    // so the former user's number is not carried over.
    EXPECT_TRUE(log.getUsuarioCPF("Ninguém", "").isNull());
    EXPECT_EQ(ativo(), "Ninguém|");
    EXPECT_TRUE(log.getUsuarioCPF("Ninguém", "").isNull());
    // The active user is now "Ninguém", so the next name would need a lookup, which a closed
    // connection cannot give.
    log.BDLog.close();
    EXPECT_TRUE(log.getUsuarioCPF("ana silva", "").isNull()) << "another user, disconnected";
}

TEST_F(LogFixture, OnAMultiEntityDatabaseTheInsertCarriesTheEntity)
{
    const QString banco = criaBanco();
    // 15344 is the first script number that counts as multi-entity. Both rows share a login and
    // the one of entity 9 goes in first, so a lookup without the entity filter would be likely to
    // pick the wrong user.
    testsupport::exec(banco,
                      "UPDATE VERSAO SET NROSCRIPT = 15344;"
                      "INSERT INTO SENHA (LOGIN, NOME, CPF, DB) VALUES ('ana', 'ANA 9', '9', 9);"
                      "INSERT INTO SENHA (LOGIN, NOME, CPF, DB) VALUES ('ana', 'ANA 5', '5', 5);");
    // The module has to exist and have its entity set before TdmLog is built, because the shape of
    // the insert and the value of DB are settled at that moment.
    auto modulo = std::make_unique<Tdm>();
    dm->Cadcli->refreshConnection(5);
    TdmLog log;
    EXPECT_TRUE(log.sqlLog.sql().startsWith(
        "INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, CPF, ACAO, TABELA, LOG, SQL, CAMINHOARQ, "
        "NOMEARQ, VERSAOARQ) VALUES (:PK_LOG_DB, :DB, " +
        kValores + "'"));
    // The -1 is no real key: the stored row below has a positive one, assigned when the insert
    // runs.
    EXPECT_EQ(log.sqlLog.params().value("PK_LOG_DB").toInt(), -1);
    EXPECT_EQ(log.sqlLog.params().value("DB").toInt(), 5);

    log.BDLog.open();
    executaInsert(log, "Ana");
    auto con = testsupport::connectTo(banco);
    plat::SqlQuery q(con.get());
    q.setSql("SELECT PK_LOG_DB, DB FROM LOG_DB");
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_GT(q.fieldByName("PK_LOG_DB")->asInteger(), 0);
    EXPECT_EQ(q.fieldByName("DB")->asInteger(), 5);
    q.close();

    // Lookups keep to the entity.
    log.setUsuarioCPF("ana", "", "");
    // Entity 5 is the current one, so its row is found although entity 9 has the same login.
    EXPECT_EQ(log.UsuarioAtivo(), "ANA 5");
    log.cdsPesq.open();
    // The three blanks come from joining "ID = 0 " with the filter text "  AND DB = 5 ", the form
    // that TCadCli gives for an empty alias.
    EXPECT_EQ(log.cdsPesq.commandText(), "SELECT * FROM LOG_DB WHERE ID = 0   AND DB = 5 ");
    log.cdsPesq.close();
    log.BDLog.close();
    modulo.reset();
}

TEST_F(LogFixture, MissingDatabaseIsToldExceptToTheBackupProgram)
{
    TdmLog log;
    // No database was created for this installation, so opening fails before any connection is
    // made. The user gets one message, and EAbort then stops the caller.
    EXPECT_THROW(log.BDLog.open(), plat::EAbort);
    EXPECT_FALSE(log.BDLog.connected());
    // An ASSERT, since the lines below read the first message and must not run on an empty list.
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].caption, "Erro na Base de Dados");
    EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Error);
    EXPECT_EQ(msgs.shown[0].text,
              "Base de Dados do sistema não encontrada ZELT2025.FDB!!! Verifique...");

    msgs.clear();
    // Only the program's name changes. The backup program still gets the exception but shows no
    // message, and in neither case may the application be ended.
    plat::Application::setExeFilePath(inst.pastaExe() + Configuracao::ProgramaBackup());
    EXPECT_THROW(log.BDLog.open(), plat::EAbort);
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_FALSE(plat::Application::terminated()) << "the program goes on";
}

TEST_F(LogFixture, UserSettingsFolder)
{
    EXPECT_EQ(TdmLog::camIniUsr(), inst.pastaExe()) << "a folder without ZELT in its path";

    // Under the family's folder, on a terminal server, the user's own copy.
    const QString exe = inst.pastaExe() + "ZELT_8/";
    QDir().mkpath(exe);
    // With ZELT_8 in the program's path the rule for per-user folders applies; the scratch folder
    // used above did not qualify.
    plat::Application::setExeFilePath(exe + "siops");
    QFile::copy(inst.zeltIni(), exe + "ZELT.INI");
    QFile ini(exe + "ZELT.INI");
    // Appending puts the new key into whichever section the copied file ends with, so this relies
    // on the settings section being the last.
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("TERMINAL_SERVICES=S\r\n");
    ini.close();
    // A second file beside ZELT.INI, to show that system.ini is brought along to the user's folder
    // too.
    QFile sistema(exe + "system.ini");
    ASSERT_TRUE(sistema.open(QIODevice::WriteOnly));
    sistema.write("[X]\r\n");
    sistema.close();
    testsupport::TempDir appdata;
    // A null array means that the variable was not set at all, and it is then removed at the end
    // instead of being left empty.
    const QByteArray antigo = qgetenv("APPDATA");
    // The folder's path ends in a slash, which is cut off here because APPDATA is given without
    // one.
    qputenv("APPDATA", appdata.path().chopped(1).toUtf8());
    const QString pasta = TdmLog::camIniUsr();
    EXPECT_EQ(pasta, appdata.path() + "Dorvalik/ZELT_8/");
    EXPECT_TRUE(QFileInfo::exists(pasta + "system.ini"));
    // RetornaPastaIni installs a handler as a side effect; finding the same kind of folder through
    // camIniUsr must not.
    EXPECT_FALSE(plat::Application::hasExceptionHandler()) << "no handler installed on the way";
    if (antigo.isNull())
        qunsetenv("APPDATA");
    else
        qputenv("APPDATA", antigo);
}

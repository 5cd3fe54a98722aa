/*
 * Exercises the calendar, rounding and text helpers first, then how the data module Tdm starts and
 * how its connections succeed or fail. The start-up tests shape an installation on disk, with its
 * settings file and databases, and then construct Tdm, whose constructor does the connecting.
 * Results are read from the connections, the application's terminated flag and a scripted message
 * service that records what would have been shown. The order matters: files and message service
 * must be ready before Tdm is built, and Tdm must be gone before the application's exception
 * handler is cleared. The last tests move past start-up, where a failed connection raises an error
 * instead of ending the program.
 */
#include "Instalacao.h"
#include "ServidorCalado.h"

#include "Application.h"
#include "BaseDados.h"
#include "Exceptions.h"
#include "FalhaConexao.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "Messages.h"
#include "classe.cadcli.h"
#include "uAppException.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <memory>

using testsupport::Instalacao;

TEST(BaseDados, UltimoDiaMes)
{
    // The month comes first, then the year. February gives 29 days in 2024, which is divisible by
    // four, and 28 in 2023.
    EXPECT_EQ(UltimoDiaMes(2, 2024), 29);
    EXPECT_EQ(UltimoDiaMes(2, 2023), 28);
    EXPECT_EQ(UltimoDiaMes(12, 2023), 31);
    EXPECT_EQ(UltimoDiaMes(4, 2025), 30);
}

TEST(BaseDados, ArredondaTakesHalvesAwayFromZeroOnTheStoredValue)
{
    // The format settings are shared by the whole process, so they are copied here and put back at
    // the end. The checks in between are non-fatal, so a failed one still reaches the restore.
    const plat::FormatSettings antes = plat::formatSettings();
    // The same table runs with a comma and with a point, because the rounded value must not depend
    // on how decimals are written.
    for (QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
        plat::formatSettings().decimalSeparator = sep;
        struct Caso
        {
            double valor;
            int casas;
            double esperado;
        } casos[] = {
            {1.5, 0, 2},        {-2.5, 0, -3},
            {2.5, 0, 3},        {1.115, 2, 1.11}, // stored just below the half
            {1.125, 2, 1.13},                     // exactly representable half
            {0.285, 2, 0.28},   {1234567.005, 2, 1234567.00},
            {2.675, 2, 2.67},   {-0.004, 2, 0},
            {99.995, 2, 100.0}, // stored above the half
            {10, 2, 10},
        };
        // The comparison allows only a few units in the last place, so 1.11 and 1.12 stay
        // distinct, while a negative zero from -0.004 still equals 0.
        for (const auto &c : casos)
            EXPECT_DOUBLE_EQ(Arredonda(c.valor, c.casas), c.esperado) << c.valor;
    }
    plat::formatSettings() = antes;
}

TEST(BaseDados, TiraPonto)
{
    EXPECT_EQ(Tdm::tiraponto("1.2.3"), "123");
    EXPECT_EQ(Tdm::tiraponto(""), "");
    // Four parts means exactly three dots. An empty version would split into one part and fail.
    EXPECT_EQ(VersaoExe().split('.').size(), 4);
}

namespace {

// Members are destroyed in reverse order, so the guard lets go of the message service before the
// service itself disappears. Each test gets its own installation and an empty message list.
struct StartupFixture : ::testing::Test
{
    // This prepares the folders and settings for 2025 but no exercise database. A test that needs
    // one calls criaExercicio first.
    Instalacao inst{2025};
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard{&msgs};
    // Left null so that each test can arrange its files before construction triggers the
    // connection.
    std::unique_ptr<Tdm> mod;

    void TearDown() override
    {
        // The module goes first, while the message service and the files it uses still exist. The
        // handler belongs to the application and would otherwise carry over into the next test.
        mod.reset();
        plat::Application::setExceptionHandler(nullptr);
    }
};

} // namespace

TEST_F(StartupFixture, ConnectsFindsTheEntityAndAnswersParameters)
{
    inst.criaExercicio(2025);
    inst.criaPcasp();
    // The value is stored with a space on each side, and the lookup below must return it as "123",
    // so this row also checks the trimming.
    testsupport::exec(inst.caminhoExercicio(2025),
                      "INSERT INTO CONFIG_ZELT (MODULO, PARAMETRO, VALOR) VALUES ('SIOPS', "
                      "'ENTIDADE', ' 123 ')");
    mod = std::make_unique<Tdm>();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_FALSE(plat::Application::terminated());
    EXPECT_EQ(dm, mod.get());
    EXPECT_TRUE(mod->Conexao.connected());
    // A fatal check, because the lines after it dereference the pointer.
    ASSERT_TRUE(mod->Cadcli);
    EXPECT_EQ(mod->Cadcli->Exercicio(), "2025");
    EXPECT_EQ(mod->Cadcli->Estado(), "MG");
    EXPECT_EQ(mod->Cadcli->DB(), -1);
    EXPECT_EQ(mod->RETORNA_PARAMETRO("SIOPS", "ENTIDADE"), "123");
    // A parameter with no row gives an empty string and not an error.
    EXPECT_EQ(mod->RETORNA_PARAMETRO("SIOPS", "NADA"), "");
    // The PCASP database connects on first use, with its own character set.
    EXPECT_FALSE(mod->ConexaoPCASP.connected());
    mod->ConexaoPCASP.open();
    EXPECT_EQ(mod->ConexaoPCASP.param("ServerCharSet"), "WIN1252");
}

TEST_F(StartupFixture, MissingExerciseDatabaseEndsTheProgramWithItsMessage)
{
    // Only the PCASP database is made, so the main connection has no file to open. The constructor
    // still returns normally: the failure shows as one message, the terminated flag and a null
    // Cadcli.
    inst.criaPcasp();
    mod = std::make_unique<Tdm>();
    ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(msgs.shown[0].caption, "Erro na Base de Dados");
    EXPECT_EQ(msgs.shown[0].text,
              "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
    EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Error);
    EXPECT_TRUE(plat::Application::terminated());
    EXPECT_FALSE(mod->Cadcli);
}

// Each cause of a database that does not open has its own message, naming
// the file or the server; "não encontrada" is kept for a missing file.
TEST(Startup, EachCauseOfAFailedStartHasItsOwnMessage)
{
    struct Caso
    {
        const char *nome;
        std::function<void(Instalacao &)> prepara;
        // A function and not a fixed text, because most messages quote paths known only once the
        // case has its own installation.
        std::function<QString(const Instalacao &)> mensagem;
        const char *detalhe; // the engine's text that follows, when there is one
    };
    const QString fim = QStringLiteral(" O Sistema será finalizado.");
    // An exercise database file of these bytes.
    auto baseCom = [](QByteArray bytes) {
        // The bytes are captured by value, since the returned function runs long after the
        // argument of baseCom has ended.
        return [bytes](Instalacao &i) {
            // Opening a file for writing does not create its folder, so the folder has to be made
            // first.
            QDir().mkpath(i.raizDados() + "ARQ2025");
            QFile f(i.caminhoExercicio(2025));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // With an empty array this leaves a file of zero length, which must be reported as
            // damaged and not as missing. The file is closed when the function ends, before the
            // module opens it.
            f.write(bytes);
        };
    };
    auto danificada = [&](const Instalacao &i) {
        return QStringLiteral("A Base de Dados do sistema (\"%1\") está danificada ou não é um "
                              "banco de dados válido !!!")
                   .arg(i.caminhoExercicio(2025)) +
               fim;
    };
    const Caso casos[] = {
        {"ZELT.INI ausente", [](Instalacao &i) { QFile::remove(i.zeltIni()); },
         [&](const Instalacao &i) {
             return QStringLiteral("O arquivo de configuração ZELT.INI não foi encontrado na pasta "
                                   "\"%1\" !!!")
                        .arg(QDir(i.pastaExe()).absolutePath()) +
                    fim;
         },
         nullptr},
        {"ZELT.INI ilegível",
         [](Instalacao &i) {
             QFile::remove(i.zeltIni());
             // A folder takes the name of the settings file, so the path exists but cannot be read
             // as a file.
             QDir().mkpath(i.zeltIni());
         },
         [&](const Instalacao &i) {
             return QStringLiteral("O arquivo de configuração \"%1\" não pôde ser lido (é uma "
                                   "pasta) !!!")
                        .arg(i.zeltIni()) +
                    fim;
         },
         nullptr},
        {"ZELT.INI em UTF-16",
         [](Instalacao &i) {
             QFile f(i.zeltIni());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             const QString texto = QStringLiteral("[ZELT]\r\nano=2025\r\n");
             f.write("\xff\xfe");
             // The length is given explicitly because every ASCII character here carries a zero
             // byte, and a write that stops at the first zero would end after "[". Each QString
             // unit takes two bytes.
             f.write(reinterpret_cast<const char *>(texto.utf16()), texto.size() * 2);
         },
         [&](const Instalacao &i) {
             return QStringLiteral("O arquivo de configuração \"%1\" não pôde ser lido (o arquivo "
                                   "contém bytes nulos: foi salvo em UTF-16 (\"Unicode\") ou não "
                                   "é texto; salve-o como UTF-8 ou ANSI) !!!")
                        .arg(i.zeltIni()) +
                    fim;
         },
         nullptr},
        {"base ausente", [](Instalacao &) {},
         [&](const Instalacao &) {
             return QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será "
                                   "finalizado.");
         },
         nullptr},
        {"base danificada", baseCom(QByteArray(20000, 'z')), danificada, "is not a valid database"},
        {"base vazia", baseCom({}), danificada, "I/O error"},
        {"servidor que não responde",
         // Port 9 of the machine itself: nothing listens there.
         [](Instalacao &i) { i.escreveZeltIni({"Servidor=127.0.0.1/9"}); },
         [&](const Instalacao &) {
             // The message names the host alone; the "/9" of the setting is left out.
             return QStringLiteral("O servidor de banco de dados \"127.0.0.1\" não respondeu !!! "
                                   "Verifique se ele está ligado e acessível pela rede.") +
                    fim;
         },
         "Unable to complete network request to host \"127.0.0.1\""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from a new installation, so the damage done by one cannot reach the
        // next.
        Instalacao inst(2025);
        inst.criaPcasp();
        c.prepara(inst);
        plat::ScriptedMessageService msgs;
        plat::ScopedMessageService guard(&msgs);
        auto mod = std::make_unique<Tdm>();
        ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join("\n").toStdString();
        EXPECT_EQ(msgs.shown[0].caption, "Erro na Base de Dados");
        EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Error);
        const QString texto = msgs.shown[0].text;
        const QString esperado = c.mensagem(inst);
        // With engine text, the message must begin with the expected sentence and the separator,
        // and contain the given fragment somewhere. Without it, the whole text must match, so
        // stray detail would fail.
        if (c.detalhe) {
            EXPECT_TRUE(texto.startsWith(esperado + QStringLiteral("\r\rErro: ")))
                << texto.toStdString();
            EXPECT_TRUE(texto.contains(QLatin1String(c.detalhe))) << texto.toStdString();
        } else {
            EXPECT_EQ(texto, esperado);
        }
        EXPECT_TRUE(plat::Application::terminated());
        // This test does not use the fixture, so it repeats the same teardown order by hand for
        // each case.
        mod.reset();
        plat::Application::setExceptionHandler(nullptr);
    }
}

// A ZELT.INI saved by a Windows editor as UTF-8 (with its byte-order mark)
// is read as any other.
TEST_F(StartupFixture, ASettingsFileWithAByteOrderMarkStartsTheProgram)
{
    inst.criaExercicio(2025);
    QFile f(inst.zeltIni());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The original bytes are kept and written back after the mark, so the mark is the only
    // difference from a file that works.
    const QByteArray ini = f.readAll();
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("\xEF\xBB\xBF" + ini);
    f.close();
    mod = std::make_unique<Tdm>();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_TRUE(mod->Conexao.connected());
}

// A ZELT.INI saved as UTF-8 without a mark, naming a database folder whose
// name holds accents, with the lone CR line ends of an old Mac editor: the
// program starts on it. Start-up opens and parses it once, however many
// settings it reads.
TEST_F(StartupFixture, AUtf8SettingsFileWithoutAMarkOrWithCrLineEndsStartsTheProgram)
{
    inst.criaExercicio(2025);
    inst.criaPcasp();
    // The ".." is resolved before the rename, because a path still passing through the old folder
    // name would stop working afterwards. The result has no trailing slash, so one is added when
    // the setting is written.
    const QString raiz =
        QDir(inst.raizDados() + QStringLiteral("../Dados São Tomé")).absolutePath();
    ASSERT_TRUE(QDir().rename(inst.raizDados(), raiz));
    struct Caso
    {
        const char *nome;
        const char *fim; // the line end
    } casos[] = {{"LF", "\n"}, {"CR", "\r"}, {"CR LF", "\r\n"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QFile f(inst.zeltIni());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[ZELT]" + QString::fromLatin1(c.fim) + "ano=2025" + QString::fromLatin1(c.fim) +
                 "Caminho_Base_Dados=" + raiz + "/" + QString::fromLatin1(c.fim) + "[LOGIN]" +
                 QString::fromLatin1(c.fim) + "Usuario=JOÃO")
                    .toUtf8());
        // Closing flushes the text now. A later write would renew the modification time that is
        // about to be set back.
        f.close();
        // A file nobody changed lately, as settings are.
        const timespec antes[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(inst.zeltIni()).constData(), antes, 0),
                  0);
        // The counters keep growing from case to case, so only the difference from this snapshot
        // is checked.
        const auto lidas = plat::testing::iniReads(inst.zeltIni());
        mod = std::make_unique<Tdm>();
        EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
        EXPECT_TRUE(mod->Conexao.connected());
        mod->ConexaoPCASP.open();
        EXPECT_EQ(plat::IniFile(inst.zeltIni()).readString("LOGIN", "Usuario"),
                  QStringLiteral("JOÃO"));
        const auto depois = plat::testing::iniReads(inst.zeltIni());
        // The single parse covers the module's start, the opening of the PCASP connection and the
        // separate IniFile just above.
        EXPECT_EQ(depois.parses - lidas.parses, 1);
        EXPECT_EQ(depois.opens - lidas.opens, 1);
        // Without this, the next assignment would build the new module before destroying the old
        // one, and the settings file would be rewritten under a live module.
        mod.reset();
    }
}

TEST_F(StartupFixture, IniWithoutYearLooksForZeltFdb)
{
    inst.criaExercicio(2025);
    // The 2025 database exists, so the failure shows that an empty year is not replaced by a year
    // found on disk.
    inst.escreveZeltIni({"ano="});
    mod = std::make_unique<Tdm>();
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_TRUE(plat::Application::terminated());
}

TEST_F(StartupFixture, MissingPcaspDatabaseShowsItsMessageOnFirstUse)
{
    inst.criaExercicio(2025);
    mod = std::make_unique<Tdm>();
    EXPECT_TRUE(msgs.shown.empty());
    // During start-up the message is shown by the connection itself, and the EAbort that follows
    // only stops the caller.
    EXPECT_THROW(mod->ConexaoPCASP.open(), plat::EAbort);
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text, "Base de Dados do PCASP (TCE_PCASP.FDB) não encontrada na pasta "
                                  "TABDEF!!! O Sistema será finalizado.");
    EXPECT_TRUE(plat::Application::terminated());
}

TEST_F(StartupFixture, NextExerciseIsOptionalAndSilent)
{
    inst.criaExercicio(2025);
    mod = std::make_unique<Tdm>();
    // The year after 2025 has no database yet. The same connection object must open once the file
    // appears, so a failed attempt must leave nothing behind that blocks a retry.
    EXPECT_THROW(mod->ConexaoSeg.open(), plat::EAbort);
    EXPECT_TRUE(msgs.shown.empty());
    inst.criaExercicio(2026);
    mod->ConexaoSeg.open();
    EXPECT_TRUE(mod->ConexaoSeg.databaseName().endsWith("ARQ2026/ZELT2026.FDB"));
}

// Once the program runs, a terminate request may not end it (a window can
// refuse to close): a database that cannot be opened then fails the
// connection with a message that says what happened and what the user can
// do, shown once by the exception handler, never "O Sistema será
// finalizado". Only a next exercise's database that is not there is silent.
TEST_F(StartupFixture, OnceRunningAFailedConnectionIsAnErrorThatSaysWhatToDo)
{
    inst.criaExercicio(2025);
    inst.criaExercicio(2026);
    mod = std::make_unique<Tdm>();
    ASSERT_TRUE(mod->Conexao.connected());
    // From here on a failed open throws EFalhaConexao and leaves the program running, where before
    // it would have asked it to terminate.
    plat::Application::endStartup();
    testsupport::ServidorCalado calado;
    QFile conf(inst.pastaExe() + "GeradorSIOPS.ini");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // A low wait keeps the case of the silent server short.
    conf.write("[Configuracao]\r\nEsperaConexaoServidor=1\r\n");
    conf.close();

    const QString naoRespondeu = QStringLiteral(
        "O servidor de banco de dados \"127.0.0.1\" não respondeu !!! Verifique se ele está "
        "ligado e acessível pela rede. Depois, tente novamente.\r\rErro: ");
    struct Caso
    {
        const char *nome;
        QString servidor;
        // A reference, so each case opens the module's own connection and not a copy.
        plat::SqlConnection &con;
        QString texto; // the start of the message
    } casos[] = {
        {"servidor ausente", testsupport::servidorAusente(), mod->Conexao,
         naoRespondeu + "Unable to complete network request to host \"127.0.0.1\""},
        {"servidor calado", calado.servidor(), mod->Conexao, naoRespondeu},
        {"base do exercício seguinte, servidor ausente", testsupport::servidorAusente(),
         mod->ConexaoSeg, naoRespondeu},
        {"base ausente",
         {},
         mod->Conexao,
         "Base de Dados do sistema não encontrada !!! Verifique a instalação e tente novamente."},
        {"base do PCASP ausente",
         {},
         mod->ConexaoPCASP,
         "Base de Dados do PCASP (TCE_PCASP.FDB) não encontrada na pasta TABDEF!!! Verifique a "
         "instalação e tente novamente."},
    };
    const QString exercicio = inst.caminhoExercicio(2025);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        inst.escreveZeltIni(c.servidor.isEmpty() ? QStringList()
                                                 : QStringList{"Servidor=" + c.servidor});
        // The main connection is open from start-up or may be left so, and only a closed one makes
        // a new attempt.
        mod->Conexao.close();
        // This holds for the missing main database alone. The PCASP case also has no server but
        // uses another connection, and its file was never created.
        if (c.servidor.isEmpty() && &c.con == &mod->Conexao) {
            ASSERT_TRUE(QFile::rename(exercicio, exercicio + ".fora"));
        }
        QElapsedTimer relogio;
        relogio.start();
        msgs.clear();
        try {
            c.con.open();
            // Reached only if the open succeeds. An exception of another type is not caught here
            // and fails the test too.
            ADD_FAILURE() << "opened";
        } catch (const EFalhaConexao &e) {
            EXPECT_TRUE(e.message().startsWith(c.texto)) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains("finalizado"));
            // The handler shows it as it stands, once.
            TfrmAppException().AppException(e);
            ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join("\n").toStdString();
            EXPECT_EQ(msgs.shown[0].text, e.message());
            EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Warning);
        }
        // A frozen server is given up after the connect timeout, not the
        // client library's three minutes.
        EXPECT_LT(relogio.elapsed(), 60000);
        EXPECT_FALSE(plat::Application::terminated());
        // When nothing was moved aside the source does not exist, so the rename fails harmlessly
        // and its result is ignored.
        QFile::rename(exercicio + ".fora", exercicio);
    }

    // With its server back the program goes on where it was.
    inst.escreveZeltIni();
    mod->Conexao.open();
    mod->ConexaoSeg.open();
    QFile::remove(inst.caminhoExercicio(2026));
    // The connection opened above is closed so that the next open has to look for the removed
    // file. This absence stays silent even after start-up.
    mod->ConexaoSeg.close();
    msgs.clear();
    EXPECT_THROW(mod->ConexaoSeg.open(), plat::EAbort);
    EXPECT_TRUE(msgs.shown.empty());
}

TEST_F(StartupFixture, RegistrationObjectIsMadeOnceAndRetriedAfterAFailure)
{
    inst.criaExercicio(2025);
    mod = std::make_unique<Tdm>();
    int chamadas = 0;
    mod->servicos.fabricaVerificacoes = [&](Tdm *, const QString &, const QString &strConn,
                                            const QString &, bool,
                                            int db) -> std::shared_ptr<TVerificacoesCadastro> {
        ++chamadas;
        EXPECT_EQ(db, -1);
        EXPECT_TRUE(strConn.endsWith("ZELT2025.FDB"));
        // The first call fails and the second succeeds, which shows that a failure is not
        // remembered as the result.
        if (chamadas == 1)
            throw plat::Exception("falhou");
        // Only the pointer's identity matters: it is the address of the local counter and must
        // never be dereferenced. The empty deleter keeps the shared pointer from freeing a stack
        // variable.
        return std::shared_ptr<TVerificacoesCadastro>(
            reinterpret_cast<TVerificacoesCadastro *>(&chamadas), [](TVerificacoesCadastro *) {});
    };
    EXPECT_THROW(mod->clVerificacoesCadastro(), plat::Exception);
    TVerificacoesCadastro *a = &mod->clVerificacoesCadastro();
    TVerificacoesCadastro *b = &mod->clVerificacoesCadastro();
    EXPECT_EQ(a, b);
    // Three requests make two calls: one that threw, one that created the object, and none for the
    // last, which reuses it.
    EXPECT_EQ(chamadas, 2);
}

// A server installation: the databases live on a Firebird server reached as
// "host/port:path". The test command starts a server of its own on 127.0.0.1
// and tells the tests where (ServidorTeste.h); a plain ctest skips them.

#include "DbFixture.h"
#include "EnvGuard.h"
#include "ServidorTeste.h"

#include "Application.h"
#include "BaseDados.h"
#include "CaminhosZelt.h"
#include "ConexaoBanco.h"
#include "Configuracao.h"
#include "Messages.h"
#include "SqlConnection.h"
#include "classe.cadcli.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

void mkdirAberto(const QString &path)
{
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), 0777); // the server writes here as its own user
}

QString criaRemoto(const QString &servidor, const QString &caminho, const QStringList &scripts)
{
    const QString nome = servidor + ':' + caminho;
    plat::createDatabase(nome, Configuracao::UsuarioBanco(), Configuracao::SenhaBanco());
    plat::SqlConnection c;
    c.setDatabaseName(nome);
    c.setParam("User_Name", Configuracao::UsuarioBanco());
    c.setParam("Password", Configuracao::SenhaBanco());
    for (const QString &s : scripts)
        plat::executeScript(c, s.contains(' ') ? s : testsupport::readScript(s));
    return nome;
}

struct ServidorFixture : ::testing::Test
{
    const testsupport::ServidorTeste teste = testsupport::ServidorTeste::doAmbiente();
    const QString servidor = teste.endereco;
    QString raiz;
    testsupport::TempDir exe;
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard{&msgs};

    void SetUp() override
    {
        SIOPS_EXIGE_SERVIDOR(teste);
        raiz = teste.pasta + '/' + QUuid::createUuid().toString(QUuid::Id128) + '/';
        mkdirAberto(raiz + "ZELT_8/DADOS/ARQ2025");
        mkdirAberto(raiz + "ZELT_8/TABDEF");
        plat::Application::setExeFilePath(exe.path() + "siops");
        QFile ini(exe.file("ZELT.INI"));
        ini.open(QIODevice::WriteOnly);
        ini.write(("[ZELT]\r\nano=2025\r\nServidor=" + servidor +
                   "\r\nSO_Servidor=LINUX\r\n"
                   "Caminho_Base_Dados=" +
                   raiz +
                   "ZELT_8/DADOS/\r\n"
                   "Diretorio_Servidor=" +
                   raiz + "ZELT_8/\r\n")
                      .toUtf8());
    }
    void TearDown() override
    {
        plat::Application::setExeFilePath({});
        plat::Application::resetTerminated();
        plat::Application::setExceptionHandler(nullptr);
    }
};

void exigeOServidorDoAmbiente()
{
    SIOPS_EXIGE_SERVIDOR(testsupport::ServidorTeste::doAmbiente());
}

} // namespace

// A run whose server did not start says why in each server test, rather than
// passing them over as a run without a server does.
TEST(ServidorTeste, AServerThatDidNotStartFailsTheServerTestsWithTheReason)
{
    testsupport::EnvGuard semServidor("SIOPS_TEST_SERVER");
    testsupport::EnvGuard falha(
        "SIOPS_TEST_SERVER_FALHA",
        "O servidor Firebird de teste não iniciou: a porta 3050 foi tomada");
    EXPECT_FATAL_FAILURE(exigeOServidorDoAmbiente(), "a porta 3050 foi tomada");
}

TEST_F(ServidorFixture, StartsThroughTheServerWithTheInstallationsLogin)
{
    criaRemoto(servidor, raiz + "ZELT_8/DADOS/ARQ2025/ZELT2025.FDB",
               {"exercicio.sql", "INSERT INTO VERSAO VALUES (15000); INSERT INTO CADCLI (MEXER, "
                                 "EST, CLNT1) VALUES ('2025', 'GO', 'SERVIDOR');"});
    criaRemoto(servidor, raiz + "ZELT_8/TABDEF/TCE_PCASP.FDB", {"pcasp.sql"});

    EXPECT_EQ(RetornaCaminho("B"), servidor + ':' + raiz + "ZELT_8/DADOS/ARQ2025/");
    EXPECT_TRUE(TestaConexaoBanco("ZELT2025.FDB", "D"));
    EXPECT_TRUE(TestaConexaoBanco("TCE_PCASP.FDB", "TD"));
    EXPECT_FALSE(TestaConexaoBanco("ZELT2026.FDB", "DS"));

    Tdm modulo;
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join('\n').toStdString();
    EXPECT_FALSE(plat::Application::terminated());
    EXPECT_EQ(modulo.Conexao.databaseName(),
              servidor + ':' + raiz + "ZELT_8/DADOS/ARQ2025/ZELT2025.FDB");
    ASSERT_TRUE(modulo.Cadcli);
    EXPECT_EQ(modulo.Cadcli->Estado(), "GO");
    modulo.ConexaoPCASP.open();
    EXPECT_TRUE(modulo.ConexaoPCASP.connected());
}

TEST_F(ServidorFixture, AWrongPasswordIsRefused)
{
    criaRemoto(servidor, raiz + "ZELT_8/DADOS/ARQ2025/ZELT2025.FDB", {"exercicio.sql"});
    const QByteArray certo = qgetenv("ZELT_DB_PASSWORD");
    qputenv("ZELT_DB_PASSWORD", "senha-errada");
    const bool abriu = TestaConexaoBanco("ZELT2025.FDB", "D");
    qputenv("ZELT_DB_PASSWORD", certo);
    EXPECT_FALSE(abriu);
    EXPECT_TRUE(TestaConexaoBanco("ZELT2025.FDB", "D"));
}

// A server tells a file that is not there by its own system's text, where
// the local engine gives the system's error code: either way the database
// is missing, not damaged. A file that is there and no database is damaged.
TEST_F(ServidorFixture, ADatabaseMissingOnTheServerIsNotFoundNotDamaged)
{
    criaRemoto(servidor, raiz + "ZELT_8/TABDEF/TCE_PCASP.FDB", {"pcasp.sql"});
    EXPECT_EQ(DiagnosticaConexaoBanco("ZELT2026.FDB", "DS").causa, FalhaConexao::BaseAusente);
    QFile lixo(raiz + "ZELT_8/DADOS/ARQ2025/ZELT2025.FDB");
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write(QByteArray(100, 'x'));
    lixo.close();
    EXPECT_EQ(DiagnosticaConexaoBanco("ZELT2025.FDB", "D").causa, FalhaConexao::BaseDanificada);
    QFile::remove(lixo.fileName());

    // At start-up the exercise's database is not found, and said so.
    Tdm modulo;
    ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join('\n').toStdString();
    EXPECT_TRUE(msgs.shown[0].text.startsWith("Base de Dados do sistema não encontrada"))
        << msgs.shown[0].text.toStdString();
    EXPECT_FALSE(msgs.shown[0].text.contains("danificada"));
    EXPECT_TRUE(plat::Application::terminated());
}

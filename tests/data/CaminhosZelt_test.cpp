/*
 * Checks how short kind codes become folder and database paths, whether a database can be reached
 * under such a kind, and which folder the user's ZELT.INI is taken from. Each test builds an
 * Instalacao and mostly rewrites ZELT.INI before calling the functions. The settings take effect
 * on the next call, so one test can go through several configurations. Expected values are built
 * from the installation's own folders, because these are known only at run time.
 */
#include "Instalacao.h"

#include "Application.h"
#include "CaminhosZelt.h"
#include "ConexaoBanco.h"
#include "DiscoPequeno.h"
#include "EnvGuard.h"
#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using testsupport::EnvGuard;
using testsupport::Instalacao;

namespace {

// The expected text is a literal with placeholders, since the scratch root is known only once the
// test runs.
struct CasoCaminho
{
    const char *tipo;
    const char *esperado; // "%D" stands for Diretorio_Servidor, "%T" for the scratch root
};

// With a root of "/tmp/x/", "%DARQ2023/" becomes "/tmp/x/ws/zelt_8/ARQ2023/". The folder written
// here must stay the same as the Diretorio_Servidor that ServerRules puts in ZELT.INI.
QString expande(const char *modelo, const QString &raiz)
{
    QString s = QString::fromUtf8(modelo);
    s.replace(QStringLiteral("%D"), raiz + QStringLiteral("ws/zelt_8/"));
    s.replace(QStringLiteral("%T"), raiz);
    return s;
}

} // namespace

// A server installation: server-side paths keep the server's separator,
// the workstation's own folders use "/" and are created where the rule says.
TEST(RetornaCaminho, ServerRules)
{
    Instalacao inst(2023);
    // absolutePath resolves the ".." and returns no final slash, so one is added for the joins
    // below.
    const QString raiz = QDir(inst.pastaExe() + "..").absolutePath() + "/";
    QDir().mkpath(raiz + "ws/zelt_8");
    // The photo database has its own server and base folder, so BF must answer with "fot" while
    // the other database kinds answer with "srv".
    inst.escreveZeltIni({"Servidor=srv", "Caminho_Base_Dados=C:\\ZELT_8\\DADOS\\", "Ano=2023",
                         "Diretorio_Servidor=" + raiz + "ws/zelt_8/", "ServidorFOTOS=fot",
                         "Caminho_Base_Fotos=C:\\F\\"});
    // A letter after the kind moves the year: A goes back, S and P go forward. The number may
    // stand after the letter or before it and counts as 1 when left out, so from 2023 BA gives
    // 2022, BA2 gives 2021, B3A gives 2020 and BP3 gives 2026. The BK kinds name the same places
    // without the server prefix, and an unknown kind gives an empty text.
    const CasoCaminho casos[] = {
        {"B", "srv:C:\\ZELT_8\\DADOS\\ARQ2023\\"},
        {"b", "srv:C:\\ZELT_8\\DADOS\\ARQ2023\\"},
        {"BS", "srv:C:\\ZELT_8\\DADOS\\ARQ2024\\"},
        {"BA2", "srv:C:\\ZELT_8\\DADOS\\ARQ2021\\"},
        {"BA", "srv:C:\\ZELT_8\\DADOS\\ARQ2022\\"},
        {"BP3", "srv:C:\\ZELT_8\\DADOS\\ARQ2026\\"},
        {"B3A", "srv:C:\\ZELT_8\\DADOS\\ARQ2020\\"},
        {"B5A", "srv:C:\\ZELT_8\\DADOS\\ARQ2018\\"},
        {"BF", "fot:C:\\F\\FOTOS\\ZELTFOTOS.FDB"},
        {"BKF", "C:\\F\\FOTOS\\ZELTFOTOS.FDB"},
        {"TB", "srv:C:\\ZELT_8\\TABDEF\\"},
        {"BK", "C:\\ZELT_8\\DADOS\\ARQ2023\\"},
        {"BKA", "C:\\ZELT_8\\DADOS\\ARQ2022\\"},
        {"BKT", "C:\\ZELT_8\\DADOS\\ARQ2023\\TEMP\\"},
        {"BKAB", "C:\\ZELT_8\\DADOS\\ARQ2023/BCK/"},
        {"TPB", "C:\\ZELT_8\\DADOS\\ARQ2023/TEMP/"},
        {"D", "%DARQ2023/"},
        {"DA", "%DARQ2022/"},
        {"DS2", "%DARQ2025/"},
        {"DF", "%DFOTOS/"},
        {"AP", "%D"},
        {"TD", "%DTABDEF/"}, // the root is cut after the family folder and found without case
        {"BKAD", "%DARQ2023/BCK/"},
        {"TPD", "%DARQ2023/TEMP/"},
        {"DE", "%DARQ2023/EXPORTA/"},
        {"DI", "%DARQ2023/IMPORTA/"},
        {"RTM", "%DRTM/"},
        {"EXE", "%D"},
        {"XYZ", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(RetornaCaminho(c.tipo), expande(c.esperado, raiz)) << c.tipo;
    // Folders the rules create exist afterwards.
    for (const char *pasta :
         {"TABDEF", "ARQ2023/BCK", "ARQ2023/TEMP", "ARQ2023/EXPORTA", "ARQ2023/IMPORTA", "RTM"})
        EXPECT_TRUE(QFileInfo(raiz + "ws/zelt_8/" + pasta).isDir()) << pasta;
    // BA is a known kind, so what follows it must be a number. That is why BAX raises while the
    // unknown XYZ just answers empty.
    EXPECT_THROW(RetornaCaminho("BAX"), plat::EConvertError);
}

TEST(RetornaCaminho, LinuxServerKeepsTheServersSeparator)
{
    Instalacao inst(2023);
    inst.escreveZeltIni({"Servidor=srv", "SO_Servidor=LINUX", "Caminho_Base_Dados=/dados/zelt_8/x/",
                         "Ano=2023", "ServidorFOTOS=srv", "Caminho_Base_Fotos=/f/base.fdb"});
    EXPECT_EQ(RetornaCaminho("B"), "srv:/dados/zelt_8/x/ARQ2023/");
    // The table folder hangs from the family folder, so the "x/" behind it is dropped and no year
    // is added.
    EXPECT_EQ(RetornaCaminho("TB"), "srv:/dados/ZELT_8/TABDEF/");
    // This base setting already names an .fdb file and is used whole. In ServerRules it names a
    // folder, and FOTOS\ZELTFOTOS.FDB is added to it.
    EXPECT_EQ(RetornaCaminho("BF"), "srv:/f/base.fdb");
}

TEST(RetornaCaminho, LocalRules)
{
    Instalacao inst(2023);
    const QString cb = inst.raizDados(); // <tmp>/ZELT_8/DADOS/
    const QString root = QDir(cb + "..").absolutePath() + "/";
    // Database and directory kinds share the same folders here, as no server stands between them.
    // Fewer kinds move the year than on a server: B4A still gives 2019, but B5A and DS fall
    // through to TABDEF, as does the unknown XYZ.
    struct Caso
    {
        const char *tipo;
        QString esperado;
    } casos[] = {
        {"B", cb + "ARQ2023/"},
        {"D", cb + "ARQ2023/"},
        {"BK", cb + "ARQ2023/"},
        {"BA", cb + "ARQ2022/"},
        {"DA3", cb + "ARQ2020/"},
        {"B2A", cb + "ARQ2021/"},
        {"B4A", cb + "ARQ2019/"},
        {"BS", cb + "ARQ2024/"},
        {"BS2", cb + "ARQ2025/"},
        {"AP", cb},
        {"EXE", root},
        {"TD", root + "TABDEF/"},
        {"TB", root + "TABDEF/"},
        {"DS", root + "TABDEF/"},
        {"B5A", root + "TABDEF/"},
        {"XYZ", root + "TABDEF/"},
        {"BKAD", cb + "ARQ2023/BCK/"},
        {"TPB", cb + "ARQ2023/TEMP/"},
        {"DE", cb + "ARQ2023/EXPORTA/"},
        {"RTM", cb + "RTM/"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(RetornaCaminho(c.tipo), c.esperado) << c.tipo;
    // Asking for the path is enough to create these folders; nothing else in the test makes them.
    EXPECT_TRUE(QFileInfo(cb + "ARQ2023/BCK").isDir());
    EXPECT_TRUE(QFileInfo(cb + "RTM").isDir());
}

TEST(RetornaCaminho, YearAndFolderFailures)
{
    Instalacao inst;
    inst.escreveZeltIni({"Ano="});
    // Kinds that need the year fail on a missing one; the others do not.
    EXPECT_THROW(RetornaCaminho("B"), plat::EConvertError);
    // TABDEF does not depend on the year, so an empty Ano does no harm here.
    EXPECT_NO_THROW(RetornaCaminho("TD"));

    // A folder that cannot be made (a file stands in the way).
    QFile bloqueio(inst.pastaExe() + "arquivo");
    // A plain file in the folder's place makes creation fail for root too, which missing write
    // permission would not.
    bloqueio.open(QIODevice::WriteOnly);
    bloqueio.close();
    inst.escreveZeltIni({"Ano=2023", "Caminho_Base_Dados=" + inst.pastaExe() + "arquivo/"});
    try {
        RetornaCaminho("RTM");
        FAIL();
    } catch (const plat::Exception &e) {
        EXPECT_EQ(e.message(),
                  "Não é possível criar o diretório: " + inst.pastaExe() + "arquivo/RTM/");
    }
}

TEST(TestaConexaoBanco, ProbesThePathOfTheMatchingDatabaseKind)
{
    Instalacao inst(2025);
    inst.criaExercicio(2025);
    inst.criaPcasp();
    EXPECT_TRUE(TestaConexaoBanco("ZELT2025.FDB", "D"));
    EXPECT_TRUE(TestaConexaoBanco("zelt2025.fdb", "B")); // found without regard to case
    // DS means the following year, 2026 for an installation set to 2025. The answer follows the
    // disk: false now, and true once criaExercicio has made that database.
    EXPECT_FALSE(TestaConexaoBanco("ZELT2026.FDB", "DS"));
    inst.criaExercicio(2026);
    EXPECT_TRUE(TestaConexaoBanco("ZELT2026.FDB", "DS"));
    EXPECT_TRUE(TestaConexaoBanco("TCE_PCASP.FDB", "TD"));
    // The file exists, but in TABDEF, so looking in the year's folder does not find it.
    EXPECT_FALSE(TestaConexaoBanco("TCE_PCASP.FDB", "D"));
    inst.escreveZeltIni({"Ano=x"});
    EXPECT_FALSE(TestaConexaoBanco("ZELT2025.FDB", "D")); // never raises
}

TEST(RetornaPastaIni, PerUserCopyOnTerminalServers)
{
    Instalacao inst;
    const QString appdata = inst.pastaExe() + "../appdata";
    EnvGuard a("APPDATA", appdata);
    EnvGuard d("USERDOMAIN", "empresa");

    // Without TERMINAL_SERVICES the program's own folder holds the file.
    EXPECT_EQ(RetornaPastaIni("ZELT.INI", false), inst.pastaExe());

    // The blanks around S are deliberate: the value must still switch the per-user copy on.
    inst.escreveZeltIni({"TERMINAL_SERVICES= S "});
    const QString copia = appdata + "/Dorvalik/ZELT_8/";
    EXPECT_EQ(RetornaPastaIni("ZELT.INI", false), copia);
    ASSERT_TRUE(QFile::exists(copia + "ZELT.INI"));

    // An existing copy is used and not refreshed from the program's folder.
    QFile f(copia + "ZELT.INI");
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("[ZELT]\r\nano=1999\r\n");
    f.close();
    EXPECT_EQ(RetornaPastaIni("ZELT.INI", false), copia);
    // Both sides are turned into absolute paths, because appdata was built with a ".." in it.
    EXPECT_EQ(QFileInfo(CaminhoZeltIni()).absoluteFilePath(),
              QFileInfo(copia + "ZELT.INI").absoluteFilePath());

    // The installation's domain adds the name of the folder above the program's.
    QFile conf(inst.pastaExe() + "GeradorSIOPS.ini");
    conf.open(QIODevice::WriteOnly);
    // The domain is in capitals here and in small letters in USERDOMAIN, so the two are matched
    // without regard to case.
    conf.write("[Configuracao]\r\nDominioInstalacao=EMPRESA\r\n");
    conf.close();
    // Takes the last but one part of the path: "/tmp/x/prog" gives "x".
    const QString acima = QDir(inst.pastaExe()).absolutePath().section('/', -2, -2);
    EXPECT_EQ(RetornaPastaIni("ZELT.INI", false), appdata + "/Dorvalik/" + acima + "/ZELT_8/");
}

// A per-user copy that does not fit on the disk is not made: the program's
// own file serves, and no half copy is left to be taken for the settings.
TEST(RetornaPastaIni, APerUserCopyThatDoesNotFitIsNotMade)
{
    testsupport::DiscoPequeno disco;
    if (!disco.montado())
        GTEST_SKIP() << "tmpfs não pôde ser montado (precisa de root)";
    Instalacao inst;
    // The long comment takes the settings file past 6000 bytes, so that it does not fit once the
    // disk has been filled.
    inst.escreveZeltIni({"TERMINAL_SERVICES=S", "Comentario=" + QString(6000, 'x')});
    EnvGuard a("APPDATA", disco.path() + "appdata");
    // The target folder is made while there is still room, so what fails later is the copying of
    // the file and not the making of its folder.
    QDir().mkpath(disco.path() + "appdata/Dorvalik/ZELT_8");
    disco.enche(4096);
    EXPECT_EQ(RetornaPastaIni("ZELT.INI", false), inst.pastaExe());
    // Hidden files are listed as well, so a partial copy under a dotted temporary name would also
    // be noticed.
    EXPECT_TRUE(QDir(disco.path() + "appdata/Dorvalik/ZELT_8")
                    .entryList(QDir::Files | QDir::Hidden)
                    .isEmpty());
    // The earlier failure is not remembered: with room again, the same call makes the copy and
    // answers with its folder.
    disco.esvazia();
    EXPECT_EQ(RetornaPastaIni("ZELT.INI", false), disco.path() + "appdata/Dorvalik/ZELT_8/");
}

TEST(RetornaPastaIni, InstallsTheExceptionHandlerAndNamesTheProgram)
{
    Instalacao inst;
    // The handler is global, so it is removed first; otherwise one left by an earlier test would
    // satisfy the check below.
    plat::Application::setExceptionHandler(nullptr);
    RetornaPastaIni("ZELT.INI", false);
    EXPECT_TRUE(plat::Application::hasExceptionHandler());
    EXPECT_EQ(RetornaNomeExecutavel(), "siops");
    EXPECT_EQ(LeVariavelAmbiente("SIOPS_NAO_EXISTE"), QString());
}

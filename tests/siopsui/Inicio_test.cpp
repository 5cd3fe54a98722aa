// Start-up as the program makes it: the PCASP data module, the main data
// module (which connects through ZELT.INI), the exercise context, the
// audit-log data module and the main window, shown. Every step reads
// settings of ZELT.INI, many of them; the file is opened and parsed once.
//
// The benchmark, not a test, times that start-up with a 16 MB ZELT.INI (and
// with the installation's small one). Run it by hand:
//   build/tests/test_siopsui --gtest_also_run_disabled_tests
//   --gtest_filter='*InicioComZeltIniGrande*'
// SIOPS_BENCH_INI_MB sets the size in megabytes (default 16).
#include "JanelasFixture.h"

#include "BaseDados.h"
#include "Dados_Log.h"
#include "IniFile.h"
#include "UPrincipalSIOPS.h"
#include "UdmSIOPS.h"
#include "UnitDMPCASP.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

struct Inicio : JanelasFixture
{
    std::unique_ptr<TdmPCASP> moduloPCASP;
    std::unique_ptr<TdmSIOPS> moduloSIOPS;
    std::unique_ptr<TdmLog> moduloLog;
    std::unique_ptr<TfrmPrincipalSIOPS2022> principal;

    void SetUp() override
    {
        JanelasFixture::SetUp();
        inst.criaExercicio(inst.ano(),
                           {testsupport::textoDe(testsupport::pastaTestes() +
                                                 QStringLiteral("data/fixture_2025.sql"))});
        inst.criaPcasp();
        copiaCatalogos();
        RegistraPCASP(servicosDados);
    }

    void TearDown() override
    {
        principal.reset();
        frmPrincipalSIOPS2022 = nullptr;
        moduloLog.reset();
        dmSIOPS = nullptr;
        moduloSIOPS.reset();
        mod.reset();
        moduloPCASP.reset();
        JanelasFixture::TearDown();
    }

    // ZELT.INI as a file nobody changed lately, as settings are.
    void envelheceIni()
    {
        const timespec antes[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(inst.zeltIni()).constData(), antes, 0),
                  0);
    }

    struct Tempos
    {
        qint64 moduloPrincipal = 0; // the PCASP and main data modules
        qint64 total = 0;
    };

    Tempos inicia()
    {
        QElapsedTimer relogio;
        relogio.start();
        moduloPCASP = std::make_unique<TdmPCASP>();
        mod = std::make_unique<Tdm>(servicosDados);
        Tempos t;
        t.moduloPrincipal = relogio.elapsed();
        moduloSIOPS = std::make_unique<TdmSIOPS>();
        dmSIOPS = moduloSIOPS.get();
        moduloLog = std::make_unique<TdmLog>();
        principal = std::make_unique<TfrmPrincipalSIOPS2022>(servicos);
        frmPrincipalSIOPS2022 = principal.get();
        principal->show();
        QCoreApplication::processEvents();
        t.total = relogio.elapsed();
        return t;
    }

    void termina()
    {
        principal.reset();
        frmPrincipalSIOPS2022 = nullptr;
        moduloLog.reset();
        dmSIOPS = nullptr;
        moduloSIOPS.reset();
        mod.reset();
        moduloPCASP.reset();
    }
};

} // namespace

TEST_F(Inicio, ZeltIniIsOpenedAndParsedOnce)
{
    envelheceIni();
    const auto antes = plat::testing::iniReads(inst.zeltIni());
    inicia();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(principal->StatusBar1[0]->text(), "2025");
    const auto depois = plat::testing::iniReads(inst.zeltIni());
    EXPECT_EQ(depois.opens - antes.opens, 1);
    EXPECT_EQ(depois.parses - antes.parses, 1);
}

TEST_F(Inicio, DISABLED_InicioComZeltIniGrande)
{
    // With the next exercise there, as in a 6th bimester: start-up probes it.
    inst.criaExercicio(inst.ano() + 1);
    const qint64 megas = qEnvironmentVariableIntValue("SIOPS_BENCH_INI_MB") > 0
                             ? qEnvironmentVariableIntValue("SIOPS_BENCH_INI_MB")
                             : 16;
    auto mede = [&](const char *rotulo) {
        envelheceIni();
        const auto antes = plat::testing::iniReads(inst.zeltIni());
        const Tempos t = inicia();
        ASSERT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
        const auto depois = plat::testing::iniReads(inst.zeltIni());
        std::printf("%s (%.1f MB): início em %lld ms (módulos de dados %lld ms, contexto, "
                    "registro e janela principal %lld ms); ZELT.INI aberto %d vez(es), analisado "
                    "%d vez(es)\n",
                    rotulo, double(QFileInfo(inst.zeltIni()).size()) / (1024 * 1024),
                    static_cast<long long>(t.total), static_cast<long long>(t.moduloPrincipal),
                    static_cast<long long>(t.total - t.moduloPrincipal), depois.opens - antes.opens,
                    depois.parses - antes.parses);
        std::fflush(stdout);
        termina();
    };
    mede("ZELT.INI da instalação");

    // The family's settings and, after them, those of many other modules of
    // the family, as a file that the years have filled.
    QFile f(inst.zeltIni());
    ASSERT_TRUE(f.open(QIODevice::Append));
    QByteArray resto = "[LOGIN]\r\nUsuario=ADMIN\r\n";
    for (int modulo = 0; resto.size() < megas * 1024 * 1024; ++modulo) {
        resto += "[MODULO_" + QByteArray::number(modulo) + "]\r\n";
        for (int chave = 0; chave < 20; ++chave)
            resto += "Chave" + QByteArray::number(chave) + "=valor de configura\xe7\xe3o " +
                     QByteArray::number(chave * modulo) +
                     " do m\xf3\x64ulo, com um caminho C:\\ZELT_8\\" + QByteArray::number(modulo) +
                     "\\\r\n";
    }
    ASSERT_EQ(f.write(resto), resto.size());
    f.close();
    mede("ZELT.INI grande");

    rusage uso = {};
    ::getrusage(RUSAGE_SELF, &uso);
    std::printf("pico de memória: %ld MB\n", uso.ru_maxrss / 1024);
}

#include "SqlConnection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// The program's way of waiting for the main thread's database calls (each
// runs on its connection's thread while the event loop turns), without the
// box.
class EsperaDeTeste : public plat::DbWaiter
{
public:
    bool wait(const plat::DbWait &w) override
    {
        QEventLoop laco;
        QTimer relogio;
        QObject::connect(&relogio, &QTimer::timeout, &laco, [&] {
            if (w.done())
                laco.quit();
        });
        relogio.start(2);
        if (!w.done())
            laco.exec();
        return true;
    }
    void wake() override {}
};

} // namespace

// Every test program runs with a real application object (widgets render
// offscreen), under the locale CTest gives it: C, and again pt_BR. Tests
// that compare formatted numbers set their own separators. Under pt_BR, the
// users' own configuration, the main thread also waits for its database
// calls as the program does (SIOPS_ESPERA_BANCO=1 asks for it elsewhere);
// under C it makes them itself.
int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The embedded engine's lock files go to a folder of this build, unless
    // the run names its own: in the machine-wide folder every Firebird user
    // shares, a lock owner these tests cannot see could keep one waiting.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", SIOPS_TEST_LOCK_DIR);
    QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
    QApplication app(argc, argv);
    EsperaDeTeste espera;
    if (qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("pt_BR")) ||
        qEnvironmentVariable("SIOPS_ESPERA_BANCO") == QLatin1String("1"))
        plat::setMainThreadDbWaiter(&espera);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    plat::setMainThreadDbWaiter(nullptr);
    // As the program does: a call given up and still stuck on its thread
    // would keep the client library's clean-up at exit waiting for it.
    if (plat::stuckDbThreads() > 0) {
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
}

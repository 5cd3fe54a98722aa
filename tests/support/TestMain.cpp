#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <cstdlib>

// Every test program runs with a real application object (widgets render
// offscreen), under the locale CTest gives it: C, and again pt_BR. Tests
// that compare formatted numbers set their own separators.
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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

// Every test program runs with a real application object (widgets render
// offscreen), under the locale CTest gives it: C, and again pt_BR. Tests
// that compare formatted numbers set their own separators.
int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

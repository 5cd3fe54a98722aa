#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

// Every test program runs with a real application object (widgets render
// offscreen), the C locale for numbers unless a test sets its own separators.
int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

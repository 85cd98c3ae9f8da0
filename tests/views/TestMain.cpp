#include "Fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

// The views need an application object, the shipped fonts and an event loop.
int main(int argc, char** argv)
{
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerFonts();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

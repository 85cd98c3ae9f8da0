// The application tests run inside one QApplication with the fonts registered.

#include "Fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    Fonts::registerFonts();
    return RUN_ALL_TESTS();
}

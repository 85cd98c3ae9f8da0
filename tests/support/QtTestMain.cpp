// The main() of every suite that needs an application object: the clipboard,
// the event loop that posted tasks run on, widgets, and (where the suite
// shows text) the shipped fonts.

#ifdef ZOVRA_TEST_REGISTERS_FONTS
#include "ui/theme/Fonts.h"
#endif

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test reaches a real sound output: the sound server is looked for
    // where none runs, so the platform offers no audio output at all.
    qputenv("PULSE_SERVER", "unix:/nonexistent/zovra-tests/native");
    QApplication app(argc, argv);
#ifdef ZOVRA_TEST_REGISTERS_FONTS
    Fonts::registerFonts();
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

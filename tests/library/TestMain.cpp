#include <QApplication>

#include <gtest/gtest.h>

// The store needs an application object: the clipboard, the dialogs it
// never opens here, and the event loop its posted tasks run on.
int main(int argc, char** argv)
{
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test reaches a real sound output: the sound server is looked for
    // where none runs, so the platform offers no audio output at all.
    qputenv("PULSE_SERVER", "unix:/nonexistent/zovra-tests/native");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "ApplicationShell.h"
#include "LocalPath.h"
#include "Store.h"

#include <QApplication>
#include <QStringList>

#include <chrono>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zovra"));
    // Matches the desktop file, which gives the window its icon on Wayland.
    QApplication::setDesktopFileName(QStringLiteral("zovra"));

    // QApplication has taken its own options out of argc and argv; the rest
    // are read as bytes, as QApplication::arguments() would lose file names
    // that are not valid UTF-8.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << LocalPath::fromBytes(argv[i]);

    int status = 0;
    {
        ApplicationShell shell;
        if (shell.start(arguments, LocalPath::currentFolder()) == ApplicationShell::Start::handedOver)
            return 0;
        status = app.exec();
    }
    // The window has closed and its hand-over socket with it. Nothing is
    // stored, so an analysis still running loses nothing by not being
    // awaited: one stuck on a read that never returns must not keep the
    // process alive.
    constexpr std::chrono::milliseconds exitGrace{1500};
    if (!Store::shared().finishAnalyses(exitGrace))
        std::_Exit(status);
    return status;
}

#include "ApplicationShell.h"
#include "LocalPath.h"

#include <QApplication>
#include <QStringList>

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

    ApplicationShell shell;
    if (shell.start(arguments, LocalPath::currentFolder()) == ApplicationShell::Start::handedOver)
        return 0;
    return app.exec();
}

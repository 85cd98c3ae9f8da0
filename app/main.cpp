#include "ApplicationShell.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zovra"));
    // Matches the desktop file, which gives the window its icon on Wayland.
    QApplication::setDesktopFileName(QStringLiteral("zovra"));

    ApplicationShell shell;
    if (shell.start(QApplication::arguments().mid(1), QDir::currentPath()) == ApplicationShell::Start::handedOver)
        return 0;
    return app.exec();
}

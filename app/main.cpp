#include "app/ApplicationShell.h"
#include "files/LocalPath.h"

#include <QApplication>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// What `zovra --help` prints; the manual page says the rest.
constexpr const char* helpText =
    "Usage: zovra [FILE | FOLDER]...\n"
    "\n"
    "Opens a window that tells the musical key and tempo (BPM) of audio files.\n"
    "The files and folders named (folders all levels deep) are added to it, or\n"
    "to the window already open. zovra-cli does the same without a window.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text\n"
    "      --version  show the version\n"
    "The toolkit's own options (-platform NAME, ...) are taken as well.\n"
    "\n"
    "More in the manual page: man zovra\n";

QStringList argumentsOf(int argc, char* argv[])
{
    // Read as bytes: QApplication::arguments() would lose file names that
    // are not valid UTF-8.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << LocalPath::fromBytes(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before anything else, so they need no display and open no window.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("zovra " ZOVRA_VERSION "\n", stdout);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(helpText, stdout);
        return 0;
    }
    const QByteArray activationToken = ApplicationShell::activationToken();
    // A launch from a terminal without a display still hands its files to
    // the running window.
    if (ApplicationShell::handOverEarly(argumentsOf(argc, argv), LocalPath::currentFolder(), activationToken,
                                        SingleInstance::defaultSocketPath()))
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zovra"));
    // Matches the desktop file, which gives the window its icon on Wayland.
    QApplication::setDesktopFileName(QStringLiteral("io.github.zovra.zovra"));

    auto shell = std::make_unique<ApplicationShell>();
    // QApplication has taken its own options out of argc and argv.
    if (shell->start(argumentsOf(argc, argv), LocalPath::currentFolder(), activationToken)
        == ApplicationShell::Start::handedOver)
        return 0;
    const int status = app.exec();
    // Nothing is stored, so an analysis still running loses nothing by not
    // being awaited: one stuck on a read that never returns must not keep
    // the process alive.
    constexpr std::chrono::milliseconds exitGrace{1500};
    if (!shell->finish(exitGrace))
        std::_Exit(status);
    shell.reset();
    return status;
}

// Measures the launch of the window: `zovra_startup_probe [PATH...]` starts
// the application as `zovra` does (on a socket of its own, so a running
// Zovra is left alone), prints the time from the start of the process to the
// first paint of the window's content, and quits.

#include "app/ApplicationShell.h"
#include "app/window/MainWindow.h"
#include "ui/views/window/ContentView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Seconds since boot at which this process started (clock-tick resolution).
double processStartSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // Fields after the command name (which may hold spaces) start at field 3.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int startTimeField = 22 - 3;
    return fields.value(startTimeField).toDouble() / double(::sysconf(_SC_CLK_TCK));
}

double secondsSinceBoot()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            const double elapsed = secondsSinceBoot() - processStartSeconds();
            std::printf("first paint %.0f ms after the process started\n", elapsed * 1000.0);
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir runtime;
    ApplicationShell shell(QDir(runtime.path()).filePath(QStringLiteral("probe.socket")));
    FirstPaint probe;
    // Installed before the window exists, so its first paint is not missed.
    app.installEventFilter(&probe);
    if (shell.start(QApplication::arguments().mid(1), QDir::currentPath()) != ApplicationShell::Start::running)
        return 1;
    return app.exec();
}

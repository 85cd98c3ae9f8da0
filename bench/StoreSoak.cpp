// Soak run of the window's model: adds every audio file under a folder to a
// Store with the real analysis, runs the event loop until none is pending and
// prints, as tab-separated lines, the resident memory, open file descriptors
// and threads of the process at each stage. Run by scripts/soak.sh.
//
//   zovra_store_soak <folder>

#include "app/desktop/DesktopServices.h"
#include "library/Store.h"

#include <QApplication>
#include <QDir>
#include <QThread>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

long statusField(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = -1;
    while (status >> key) {
        if (key == name) {
            status >> value;
            break;
        }
        status.ignore(1 << 16, '\n');
    }
    return value;
}

long entries(const char* folder)
{
    return static_cast<long>(QDir(QString::fromLatin1(folder)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

// Names of the process's threads, for telling a left-over worker from the
// toolkit's own threads.
std::string threadNames()
{
    std::string names;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream comm("/proc/self/task/" + task.toStdString() + "/comm");
        std::string name;
        std::getline(comm, name);
        names += (names.empty() ? "" : ",") + name;
    }
    return names;
}

void report(const char* stage, int analysed)
{
    // The listing of /proc/self/fd holds the descriptor of the listing itself;
    // it is the same at every stage.
    std::printf("%s\t%d\trss_kb=%ld\tfds=%ld\tthreads=%ld (%s)\n", stage, analysed, statusField("VmRSS:"),
                entries("/proc/self/fd"), statusField("Threads:"), threadNames().c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = QFile::decodeName(argv[1]);

    auto store = std::make_unique<Store>(desktopServices());
    report("before", 0);

    store->add({folder});
    const auto total = static_cast<int>(store->tracks().size());
    bool reported100 = false;
    int failed = 0;
    QObject::connect(store.get(), &Store::changed, &app, [&] {
        const int analysed = total - store->pendingCount();
        if (!reported100 && analysed >= 100) {
            reported100 = true;
            report("after-100", analysed);
        }
        if (analysed == total)
            app.quit();
    });
    app.exec();
    for (const auto& track : store->tracks())
        failed += track->state() == Track::State::failed;
    report("after-all", total);
    std::printf("tracks\t%d\tfailed=%d\n", total, failed);

    store.reset(); // the queue's idle workers end with it
    report("store-gone", total);
    // Qt's threads are detached: one that the pool has just waited for may
    // still be leaving the kernel's list for a moment.
    QThread::msleep(200);
    report("200-ms-later", total);
    return 0;
}

// The window's longest main-thread stall while it exports to a slow folder:
// a FUSE mount (tests/support/FaultyFileSystem.py) whose every write takes
// SECONDS, standing in for a slow network share. A timer on the main thread
// ticks every 5 ms from the click on Export until the toast shows; the
// longest gap between two ticks is how long the window could not answer.
//
//   bench_export_stall [SECONDS [TRACKS]]     (defaults: 2 s, 200 tracks)
// Run with QT_QPA_PLATFORM=offscreen. Skipped (exit 77) where FUSE cannot
// be mounted.

#include "library/Store.h"
#include "tests/support/FakeStoreServices.h"
#include "tests/support/FaultyMount.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    const int tracks = argc > 2 ? std::atoi(argv[2]) : 200;

    FaultyMount mount(FaultyMount::Mode::slowWrites, {{"old.csv", "earlier export\n"}}, seconds);
    if (!mount.isMounted()) {
        std::puts("SKIP: FUSE cannot be mounted here");
        return 77;
    }

    QTemporaryDir music;
    QStringList paths;
    for (int i = 0; i < tracks; ++i) {
        paths << music.filePath(QString("track %1.wav").arg(i, 4, 10, QChar('0')));
        QFile file(paths.last());
        file.open(QIODevice::WriteOnly);
    }
    FakeStoreServices fakes; // every analysis answers at once
    fakes.exportTarget = mount.path("old.csv");
    const std::unique_ptr<Store> store = fakes.makeStore();
    store->add(paths);
    if (!QTest::qWaitFor([&] { return store->pendingCount() == 0; }, 60000)) {
        std::puts("the analyses did not end");
        return 1;
    }

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    clock.start();
    ticks.start();
    QTimer::singleShot(0, store.get(), [&] { store->exportCSV(); });
    const bool ended = QTest::qWaitFor([&] { return !store->toast().text().isEmpty(); }, int(seconds * 1000 * 20 + 60000));
    const qint64 took = clock.elapsed();
    if (!ended) {
        std::puts("the export did not end");
        return 1;
    }
    longest = std::max(longest, took - lastTick);

    std::printf("export of %d tracks to a folder whose writes take %.1f s: \"%s\" after %lld ms; "
                "longest main-thread stall %lld ms\n",
                tracks, seconds, qPrintable(store->toast().text()), took, longest);
    return 0;
}

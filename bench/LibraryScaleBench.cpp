// A whole music folder dropped on the window: N hard links to one short WAV
// (100,000 by default), or to one empty file named .mp3 (each analysis fails
// at once, so the window's own work is nearly all there is). In one run it
// measures:
//   - the time from handing the folder to the running window until every
//     row is in the list's model;
//   - then a drop of 1,000 more files on that long list (each item of a
//     drop is its own addition): the time until their rows are in;
//   - how quickly the main thread answers while the analyses run: a task
//     posted every 10 ms from another thread, its wait until it runs;
//   - the window process's CPU time until every track is analysed (the
//     probe thread's own excluded), beside zovra-cli's on the same folder
//     with the same number of jobs;
//   - peak resident memory of each.
//
//   bench_library_scale [FILE_COUNT [path/to/zovra-cli [tone|empty]]]
// Run with QT_QPA_PLATFORM=offscreen (or on a display).

#include "app/ApplicationShell.h"
#include "app/window/MainWindow.h"
#include "library/Store.h"
#include "ui/views/list/TrackList.h"
#include "ui/views/list/TrackListModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Two seconds of a 440 Hz tone, mono 16-bit at 22050 Hz.
QByteArray toneWav()
{
    constexpr int rate = 22050;
    constexpr int frames = 2 * rate;
    QByteArray pcm(frames * 2, Qt::Uninitialized);
    for (int i = 0; i < frames; ++i) {
        const auto s = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
        pcm[2 * i] = char(s & 0xff);
        pcm[2 * i + 1] = char((s >> 8) & 0xff);
    }
    const auto le32 = [](uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    QByteArray wav = "RIFF" + le32(36 + uint32_t(pcm.size())) + "WAVEfmt " + le32(16);
    wav += QByteArray("\x01\x00\x01\x00", 4) + le32(rate) + le32(rate * 2) + QByteArray("\x02\x00\x10\x00", 4);
    return wav + "data" + le32(uint32_t(pcm.size())) + pcm;
}

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakKiB(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// Posts a task to the main thread every 10 ms and records how long each
// waited before it ran.
class AnswerProbe {
public:
    explicit AnswerProbe(QObject* mainThreadObject)
        : m_thread([this, mainThreadObject] {
              while (!m_stop) {
                  const auto sent = Clock::now();
                  QMetaObject::invokeMethod(
                      mainThreadObject, [this, sent] {
                          const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                          std::lock_guard lock(m_mutex);
                          m_waits.push_back(ms);
                      },
                      Qt::QueuedConnection);
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              m_ownCpu = cpuSeconds(RUSAGE_THREAD);
          })
    {
    }
    ~AnswerProbe() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // The probe thread's own CPU time, known once stopped: not the window's.
    double ownCpu() const { return m_ownCpu; }
    std::vector<double> waits()
    {
        std::lock_guard lock(m_mutex);
        return m_waits;
    }

private:
    std::atomic<bool> m_stop{false};
    double m_ownCpu = 0;
    std::mutex m_mutex;
    std::vector<double> m_waits;
    std::thread m_thread;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QString cli = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("build/cli/zovra-cli");
    const bool empty = argc > 3 && QByteArray(argv[3]) == "empty";

    QTemporaryDir dir;
    const QString folder = dir.filePath("Music");
    QDir().mkpath(folder);
    const QString extension = empty ? QStringLiteral("mp3") : QStringLiteral("wav");
    // A file system allows some tens of thousands of links to one file (ext4: 65,000).
    constexpr int linksPerSource = 50000;
    QByteArray source;
    for (int i = 0; i < count; ++i) {
        if (i % linksPerSource == 0) {
            const QString name = dir.filePath(QStringLiteral("source%1.%2").arg(i).arg(extension));
            QFile f(name);
            if (!f.open(QIODevice::WriteOnly) || f.write(empty ? QByteArray() : toneWav()) < 0)
                return 1;
            source = QFile::encodeName(name);
        }
        const QByteArray link =
            QFile::encodeName(QDir(folder).filePath(QStringLiteral("Track %1.%2").arg(i).arg(extension)));
        if (::link(source.constData(), link.constData()) != 0) {
            std::perror("link");
            return 1;
        }
    }
    // Dropped afterwards, item by item, from a folder of their own.
    constexpr int dropCount = 1000;
    const QString dropFolder = dir.filePath("Drop");
    QDir().mkpath(dropFolder);
    QStringList dropped;
    for (int i = 0; i < dropCount; ++i) {
        const QString name = QDir(dropFolder).filePath(QStringLiteral("Dropped %1.%2").arg(i).arg(extension));
        if (::link(source.constData(), QFile::encodeName(name).constData()) != 0) {
            std::perror("link");
            return 1;
        }
        dropped << name;
    }
    std::printf("%d %s files, then a drop of %d\n", count, empty ? "empty .mp3" : "two-second .wav", dropCount);

    ApplicationShell shell(dir.filePath("zovra.socket"));
    shell.start({}, dir.path());
    Store& store = shell.store();
    QApplication::processEvents();

    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const double mainCpuBefore = cpuSeconds(RUSAGE_THREAD);
    QElapsedTimer elapsed;
    elapsed.start();
    store.add({folder});
    // The list is made when the library first holds tracks.
    const auto rows = [&] {
        const auto* list = shell.window()->findChild<TrackList*>();
        return list ? list->trackModel()->rowCount() : 0;
    };
    while (rows() < count)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const double rowsSeconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;

    QElapsedTimer dropElapsed;
    dropElapsed.start();
    store.addDropped(dropped);
    while (rows() < count + dropCount)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const double dropSeconds = static_cast<double>(dropElapsed.nsecsElapsed()) / 1e9;

    // The probe's tasks also wake the loop here at least every 10 ms.
    AnswerProbe probe(&store);
    while (store.pendingCount() > 0)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    probe.stop();
    QApplication::processEvents();
    const double windowWall = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    const double windowCpu = cpuSeconds(RUSAGE_SELF) - cpuBefore - probe.ownCpu();
    const double mainCpu = cpuSeconds(RUSAGE_THREAD) - mainCpuBefore;
    const long windowPeak = peakKiB(RUSAGE_SELF);
    const std::vector<double> waits = probe.waits();

    // GNU time reports the command line's own peak: a forked child's
    // high-water mark starts at this process's.
    const int jobs = store.queueWidth();
    const QString timeLog = dir.filePath("time.log");
    QProcess run;
    run.setStandardOutputFile(QProcess::nullDevice());
    run.setStandardErrorFile(QProcess::nullDevice());
    elapsed.restart();
    run.start(QStringLiteral("/usr/bin/time"), {QStringLiteral("-f"), QStringLiteral("cost %U %S %M"), QStringLiteral("-o"),
                                                timeLog, cli, QStringLiteral("--quiet"), QStringLiteral("--jobs"),
                                                QString::number(jobs), folder, dropFolder});
    run.waitForFinished(-1);
    const double cliWall = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    double cliUser = 0, cliSystem = 0;
    long cliPeak = 0;
    // A failed file makes the exit status 1, which time notes on a line of its own.
    QFile costs(timeLog);
    if (costs.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : costs.readAll().split('\n')) {
            if (line.startsWith("cost "))
                std::sscanf(line.constData(), "cost %lf %lf %ld", &cliUser, &cliSystem, &cliPeak);
        }
    }
    const double cliCpu = cliUser + cliSystem;

    std::printf("rows in the model after hand-over   %8.2f s\n", rowsSeconds);
    std::printf("rows of the %d-item drop in          %8.2f s\n", dropCount, dropSeconds);
    std::printf("main thread answer, %zu samples     median %.1f ms, p99 %.1f ms, max %.1f ms\n", waits.size(),
                percentile(waits, 0.5), percentile(waits, 0.99), percentile(waits, 1.0));
    std::printf("window: wall %.1f s, CPU %.1f s (main thread %.1f s), peak RSS %ld MB\n", windowWall, windowCpu,
                mainCpu, windowPeak / 1024);
    std::printf("zovra-cli --jobs %d: wall %.1f s, CPU %.1f s, peak RSS %ld MB\n", jobs, cliWall, cliCpu,
                cliPeak / 1024);
    std::printf("window CPU / zovra-cli CPU          %8.2f\n", windowCpu / cliCpu);
    std::fflush(stdout);
    // The shared store's analyses are over; nothing is left to wait for.
    std::_Exit(0);
}

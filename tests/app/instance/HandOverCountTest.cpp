#include "app/ApplicationShell.h"

#include "library/Store.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WavBytes.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <unistd.h>

namespace {

// 3 s of a sine, mono 16-bit at 22050 Hz: long enough to analyse, quick to.
QByteArray toneWav(double frequency)
{
    constexpr int rate = 22050;
    std::vector<int16_t> samples(3 * rate);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * frequency * double(i) / rate));
    const std::string bytes = wavBytes({}, sampleBytes(samples));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// A drop of 1,000 files, hard links among 226 distinct ones, handed over by
// a second launch to the running application (its window, its store, the
// real analysis); five times over, each with a window of its own. Every
// listed track gets exactly one result: a link is a file of its own name,
// listed and analysed like any other.
TEST(HandOverCount, ThousandFileDropGivesEachTrackOneResult)
{
    constexpr int distinct = 226;
    constexpr int dropped = 1000;
    constexpr int rounds = 5;
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("distinct") && root.mkpath("drop"));
    QStringList paths;
    for (int i = 0; i < dropped; ++i) {
        const QString original = root.filePath(QString("distinct/%1.wav").arg(i % distinct, 3, 10, QChar('0')));
        if (i < distinct)
            touch(root, QString("distinct/%1.wav").arg(i, 3, 10, QChar('0')), toneWav(110.0 + i));
        paths << root.filePath(QString("drop/%1.wav").arg(i, 4, 10, QChar('0')));
        ASSERT_EQ(::link(QFile::encodeName(original).constData(), QFile::encodeName(paths.last()).constData()), 0);
    }

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const QString socket = root.filePath("zovra.socket");
        ApplicationShell shell(socket);
        ASSERT_EQ(shell.start({}, root.path()), ApplicationShell::Start::running);
        Store& store = shell.store();
        // Results per track, counted as the tracks are listed.
        QHash<const Track*, int> results;
        QObject::connect(&store, &Store::tracksInserted, [&](int first, int last) {
            for (int i = first; i <= last; ++i) {
                const Track* track = store.tracks()[i].get();
                QObject::connect(track, &Track::stateChanged, [&results, track] {
                    if (track->state() == Track::State::done)
                        ++results[track];
                });
            }
        });

        QProcess launch;
        launch.start(ZOVRA_INSTANCE_PROBE, QStringList{socket, "1"} + paths);
        ASSERT_TRUE(eventually([&] { return launch.state() == QProcess::NotRunning; }, 60'000));
        EXPECT_EQ(launch.readAllStandardOutput().trimmed(), "handed-over");
        ASSERT_EQ(store.tracks().size(), dropped);
        ASSERT_TRUE(eventually([&] { return store.pendingCount() == 0; }, 120'000));
        QTest::qWait(100); // room for a late second result to arrive

        EXPECT_EQ(results.size(), dropped);
        for (const auto& listed : store.tracks())
            EXPECT_EQ(results.value(listed.get()), 1) << qPrintable(listed->path());
    }
}

} // namespace

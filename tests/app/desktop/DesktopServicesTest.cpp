#include "app/desktop/DesktopServices.h"
#include "library/Store.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WavBytes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Three seconds of A4 as 16-bit samples at 44.1 kHz. Written here rather than
// by the ffmpeg command line, so that the test forks nothing and can also run
// under the thread sanitizer.
QByteArray toneWav()
{
    std::vector<int16_t> samples(3 * 44100);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * 440 * double(i) / 44100));
    const std::string bytes = wavBytes({.rate = 44100}, sampleBytes(samples));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// The application's store, with the real analysis behind its queue.
TEST(DesktopServices, GiveAStoreThatAnalysesRealFiles)
{
    QTemporaryDir dir;
    const QString song = touch(dir.path(), "tone.wav", toneWav());
    const QString notAudio = touch(dir.path(), "notes.wav", "not audio\n");

    Store store(desktopServices());
    store.add({song, notAudio});
    // The real decoder and analysis, which take seconds under the sanitizers.
    ASSERT_TRUE(eventually([&] { return store.pendingCount() == 0; }, 30000));

    ASSERT_EQ(store.tracks().size(), 2);
    ASSERT_EQ(store.tracks()[0]->state(), Track::State::done);
    EXPECT_NEAR(store.tracks()[0]->result()->duration, 3.0, 0.01);
    EXPECT_EQ(store.tracks()[1]->state(), Track::State::failed);
}

// The desktop's clipboard: a copy replaces what it held, exactly.
TEST(DesktopServices, CopyPutsExactlyTheTextOnTheClipboard)
{
    Store store(desktopServices());
    QGuiApplication::clipboard()->setText("older");
    store.copy("8A");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "8A");
    store.copy("Am 128");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Am 128");
}

} // namespace

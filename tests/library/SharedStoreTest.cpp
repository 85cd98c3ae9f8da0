/*
 * Runs the process-wide store once with its real analysis, on a generated tone and on a text file
 * named like audio. Both go through one add, and the test waits for the queue to empty before it
 * looks at the results. It is skipped where the ffmpeg command is missing.
 */
#include "LibraryFakes.h"
#include "Store.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The process's store with the real analysis behind its queue.
TEST(SharedStore, IsOneStoreThatAnalysesRealFiles)
{
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        GTEST_SKIP() << "the ffmpeg command line makes the fixture";
    QTemporaryDir dir;
    const QString song = dir.filePath("tone.flac");
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                                           "sine=frequency=440:sample_rate=44100:duration=3", "-y", song}),
              0);
    // The extension gets this file into the list, so it is the analysis that has to reject it.
    const QString notAudio = touch(dir.path(), "notes.wav", "not audio\n");

    Store& store = Store::shared();
    EXPECT_EQ(&store, &Store::shared());
    store.add({song, notAudio});
    // Real decoding gets 30 seconds, more than the five that eventually allows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.pendingCount() == 0; }, 30000));

    ASSERT_EQ(store.tracks().size(), 2);
    // An assertion that stops the test, because the next line dereferences the result.
    ASSERT_EQ(store.tracks()[0]->state(), Track::State::done);
    EXPECT_NEAR(store.tracks()[0]->result()->duration, 3.0, 0.01);
    EXPECT_EQ(store.tracks()[1]->state(), Track::State::failed);
    // The shared store outlives this test, while the files it lists go away with the temporary
    // folder.
    store.clear();
}

} // namespace

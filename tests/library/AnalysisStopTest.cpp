#include "engine/Analyze.h"
#include "library/Store.h"
#include "files/LocalPath.h"
#include "tests/support/AudioFixtureFolder.h"
#include "tests/support/FakeStoreServices.h"
#include "tests/support/TestFiles.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// A track withdrawn while the real engine is deep inside FFmpeg: 5 s of MP3,
// then an 8 GB hole in which the demuxer searches for a frame within one
// call (44 s unstopped). Clear All, removal and quit each free the worker at
// once, and the analysis ends without a result.
TEST(AnalysisQueueStop, WithdrawnAnalysisFreesItsWorker)
{
    AudioFixtureFolder files;
    const std::filesystem::path mp3 =
        files.ffmpeg("hole.mp3", "-f lavfi -i sine=frequency=440:duration=5 -c:a libmp3lame");
    std::filesystem::resize_file(mp3, std::uintmax_t{8} << 30);

    const struct {
        const char* name;
        std::function<void(Store&)> withdraw;
    } cases[] = {
        {"Clear All", [](Store& store) { store.clear(); }},
        {"removal", [](Store& store) { store.removeSelected(); }},
        {"quit", [](Store& store) { EXPECT_TRUE(store.finishAnalyses(std::chrono::seconds(20))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeStoreServices fakes;
        Store::Services services = fakes.services();
        services.analyze = &Engine::analyze;
        Store store(std::move(services));
        store.add({LocalPath::fromFileSystem(mp3)});
        ASSERT_EQ(store.tracks().size(), 1);
        const std::shared_ptr<Track> track = store.tracks().first();
        ASSERT_TRUE(eventually([&] { return track->state() == Track::State::analyzing; }));
        QTest::qWait(500); // past the audio, into the hole

        QElapsedTimer sinceWithdrawn;
        sinceWithdrawn.start();
        c.withdraw(store);
        // The job's last task, posted once the analysis has returned.
        ASSERT_TRUE(eventually([&] { return track->state() == Track::State::failed; }, 20'000));
        RecordProperty(std::string("stopMilliseconds ") + c.name, std::to_string(sinceWithdrawn.elapsed()));
        EXPECT_EQ(store.pendingCount(), 0);
        EXPECT_FALSE(track->result());
    }
}

} // namespace

/*
 * Runs Engine::analyze on audio files with known content and checks the key, tempo and duration it
 * returns, or the error. Most inputs are synthesised as samples and written as WAV; one then goes
 * through ffmpeg to MP3, and a long one comes straight from sox. Failures arrive as a Result, so a
 * test looks at ok() before it reads the error or the value. The last test repeats analyses on
 * several threads and expects the same results as one after another.
 */
#include "engine/Analyze.h"
#include "tests/engine/Signals.h"
#include "tests/support/AudioFixtureFolder.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>

namespace {

using Signals::mix;

class Analyze : public AudioFixtureSuite {};

// The limit itself is too short: 33'075 samples are 1.5 s at 22'050 a second, and one sample more
// is enough.
TEST_F(Analyze, NeedsMoreThanOneAndAHalfSeconds)
{
    const struct {
        size_t samples;
        bool ok;
    } cases[] = {{0, false}, {33'075, false}, {33'076, true}};
    for (const auto& c : cases) {
        const auto path = files().write("len" + std::to_string(c.samples) + ".wav",
                                        floatWav(Signals::sine(440, static_cast<double>(c.samples) / Signals::rate)));
        const Result<TrackAnalysis> r = Engine::analyze(path);
        EXPECT_EQ(r.ok(), c.ok) << c.samples;
        if (!c.ok) {
            EXPECT_EQ(r.error(), ZovraError::tooShort) << c.samples;
        }
    }
}

// A path that does not exist, text named as an MP3 and a folder give the same error, distinct from
// tooShort.
TEST_F(Analyze, UnreadableInputs)
{
    const std::filesystem::path inputs[] = {
        files().path("missing.wav"),
        files().write("notes.mp3", "these are not the droids\n"),
        files().folder(),
    };
    for (const auto& path : inputs) {
        const Result<TrackAnalysis> r = Engine::analyze(path);
        ASSERT_FALSE(r.ok()) << path;
        EXPECT_EQ(r.error(), ZovraError::unreadable) << path;
    }
}

TEST_F(Analyze, SilenceIsAResultNotAFailure)
{
    // Loops without variation have no tempo; longer silence keeps the search's first candidate.
    const struct {
        double seconds;
        double bpm;
    } cases[] = {{10, 0}, {40, 59}};
    for (const auto& c : cases) {
        const auto path = files().write("silence.wav", floatWav(std::vector<float>(static_cast<size_t>(c.seconds * Signals::rate))));
        const Result<TrackAnalysis> r = Engine::analyze(path);
        ASSERT_TRUE(r.ok());
        const TrackAnalysis& a = r.value();
        // Silence favours no key, so these values pin what the analysis settles on when nothing
        // stands out.
        EXPECT_EQ(a.key, (Key{0, Mode::minor}));
        EXPECT_EQ(a.alt.pitchClass, 1);
        EXPECT_NEAR(a.keyStrength, 0.045, 1e-12);
        EXPECT_NEAR(a.bpm, c.bpm, 1e-9);
        EXPECT_NEAR(a.duration, c.seconds, 1e-6);
    }
}

TEST_F(Analyze, MusicThroughAnMp3GivesKeyTempoAndLength)
{
    // Eight chords of 5 s match the 40 s of clicks. The notes are MIDI numbers: 57 mod 12 is 9,
    // the pitch class A, and 57, 60, 64 is the A minor chord expected below.
    const auto music = mix(Signals::chords({{57, 60, 64}, {62, 65, 69}, {64, 68, 71}, {57, 60, 64}, {57, 60, 64}, {62, 65, 69}, {64, 68, 71}, {57, 60, 64}}, 5),
                           Signals::clicks(120, 40));
    const auto wav = files().write("music.wav", floatWav(music));
    const auto mp3 = files().ffmpeg("music.mp3", ToolArguments("-i") + wav + "-b:a 192k -ar 44100 -ac 2");
    const Result<TrackAnalysis> r = Engine::analyze(mp3);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().key, (Key{9, Mode::minor}));
    EXPECT_NEAR(r.value().bpm, 120, 0.3);
    EXPECT_NEAR(r.value().duration, 40, 0.1); // MP3 framing adds a few milliseconds
}

TEST_F(Analyze, LongFilesAreAnalysedFromTheirFirstTenMinutes)
{
    // 20 minutes at 8 kHz: the whole length is reported, the first 600 s analysed.
    const auto path = files().sox("long.wav", "-n -r 8000 -c 1 -b 16", "synth 1200 sine 440 vol 0.3");
    const Result<TrackAnalysis> r = Engine::analyze(path);
    ASSERT_TRUE(r.ok());
    EXPECT_NEAR(r.value().duration, 1200, 1e-6);
    // 440 Hz is MIDI note 69, and 69 mod 12 is 9. The mode is not checked, since a single tone has
    // no third to tell major from minor.
    EXPECT_EQ(r.value().key.pitchClass, 9);
}

TEST_F(Analyze, ConcurrentAnalysesMatchOneAtATime)
{
    std::vector<std::filesystem::path> paths;
    const std::vector<std::vector<int>> keys[] = {
        {{60, 64, 67}, {65, 69, 72}, {67, 71, 74}},
        {{57, 60, 64}, {62, 65, 69}, {64, 68, 71}},
        {{62, 66, 69}, {67, 71, 74}, {69, 73, 76}},
        {{64, 67, 71}, {69, 72, 76}, {71, 75, 78}},
    };
    // Each song has its own chords and tempo, so results swapped between threads would not match.
    const double tempos[] = {96, 118, 128, 140};
    for (int i = 0; i < 4; ++i)
        paths.push_back(files().write("song" + std::to_string(i) + ".wav", floatWav(mix(Signals::chords(keys[i], 4), Signals::clicks(tempos[i], 12)))));

    std::vector<TrackAnalysis> sequential;
    for (const auto& p : paths)
        sequential.push_back(Engine::analyze(p).value());

    std::vector<std::future<Result<TrackAnalysis>>> running;
    // Without launch::async the library may put off each call until get(), and the analyses would
    // run in turn.
    for (const auto& p : paths)
        running.push_back(std::async(std::launch::async, [p] { return Engine::analyze(p); }));
    for (size_t i = 0; i < paths.size(); ++i) {
        const Result<TrackAnalysis> r = running[i].get();
        ASSERT_TRUE(r.ok());
        // Compared exactly, with no tolerance: running side by side must not alter a result at
        // all.
        EXPECT_EQ(r.value(), sequential[i]) << paths[i];
    }
}

} // namespace

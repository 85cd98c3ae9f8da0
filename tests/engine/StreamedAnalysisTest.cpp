#include "engine/Analyze.h"
#include "engine/Decode.h"
#include "engine/EngineConstants.h"
#include "engine/KeyDetection.h"
#include "engine/NoteProfile.h"
#include "engine/OnsetEnvelope.h"
#include "engine/TempoDetection.h"
#include "notation/KeyNames.h"
#include "tests/engine/Signals.h"
#include "tests/support/AudioFixtureFolder.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

// analyze() hands the signal to the stages block by block as it is decoded;
// the whole-signal functions take it in one piece. Every float sum must keep
// its order, so the two must agree to the bit, not within a tolerance.
namespace {

// A minor chords over clicks at 124 BPM.
std::vector<float> music(double seconds)
{
    std::vector<float> x;
    while (static_cast<double>(x.size()) < seconds * Signals::rate) {
        const auto bars = Signals::chords({{57, 60, 64}, {62, 65, 69}, {64, 68, 71}, {57, 60, 64}}, 1.5);
        x.insert(x.end(), bars.begin(), bars.end());
    }
    x.resize(static_cast<size_t>(seconds * Signals::rate));
    return Signals::mix(std::move(x), Signals::clicks(124, seconds));
}

// The stages fed in blocks of the given lengths, repeated until the signal ends.
template <class Stage>
auto fedInBlocks(const std::vector<float>& signal, const std::vector<size_t>& blocks)
{
    Stage stage;
    size_t at = 0;
    for (size_t b = 0; at < signal.size(); ++b) {
        const size_t n = std::min(blocks[b % blocks.size()], signal.size() - at);
        stage.add(std::span<const float>(signal).subspan(at, n));
        at += n;
    }
    return stage.finish();
}

TEST(StagesInBlocks, GiveTheWholeSignalResultToTheBit)
{
    // Shorter than one frame of either stage, exactly one note-profile frame,
    // a hop short of a second one, and six seconds of music.
    const auto song = music(6);
    const std::vector<std::vector<float>> signals = {
        std::vector<float>(song.begin(), song.begin() + 1000),
        std::vector<float>(song.begin(), song.begin() + 16384),
        std::vector<float>(song.begin(), song.begin() + 16384 + 4095),
        song,
    };
    // One sample at a time, an MP3 frame resampled from 44.1 kHz, a little
    // more than a frame, and lengths that fall anywhere.
    const std::vector<std::vector<size_t>> blockings = {{1}, {576}, {16385}, {3000, 17, 40000, 255}};
    for (const auto& signal : signals) {
        const Engine::SignalNotes notes = Engine::noteProfile(signal);
        const std::vector<float> onsets = Engine::onsetEnvelope(signal).env;
        for (const auto& blocks : blockings) {
            const auto context = ::testing::Message() << signal.size() << " samples, first block " << blocks[0];
            EXPECT_EQ(fedInBlocks<Engine::NoteProfileStage>(signal, blocks), notes) << context;
            EXPECT_EQ(fedInBlocks<Engine::OnsetStage>(signal, blocks).env, onsets) << context;
        }
    }
}

class StreamedAnalysis : public AudioFixtureSuite {};

enum class Outcome {
    analysed,
    tooShort,
    unreadable,
};

TEST_F(StreamedAnalysis, GivesWhatTheWholeSignalGivesToTheBit)
{
    const auto source = files().write("source.wav", floatWav(music(40)));
    const ToolArguments input = ToolArguments("-i") + source;
    // Every accepted container and codec, odd rates and channel counts.
    files().ffmpeg(input, {
                              {"s16.wav", "-ar 44100 -ac 2 -c:a pcm_s16le"},
                              {"f32-48k-mono.wav", "-ar 48000 -ac 1 -c:a pcm_f32le"},
                              {"8k.wav", "-ar 8000 -ac 1 -c:a pcm_s16le"},
                              {"s24.aiff", "-ar 44100 -ac 2 -c:a pcm_s24be"},
                              {"96k.flac", "-ar 96000 -ac 2 -c:a flac"},
                              {"192k.mp3", "-ar 44100 -ac 2 -c:a libmp3lame -b:a 192k"},
                              {"11k.mp3", "-ar 11025 -ac 1 -c:a libmp3lame -b:a 32k"},
                              {"aac.m4a", "-ar 44100 -ac 2 -c:a aac -b:a 128k"},
                              {"surround.m4a", "-ar 48000 -ac 6 -c:a aac -b:a 256k"},
                              {"alac.m4a", "-ar 44100 -ac 2 -c:a alac"},
                              {"adts.aac", "-ar 44100 -ac 2 -c:a aac -b:a 128k -f adts"},
                              {"alac.caf", "-ar 44100 -ac 2 -c:a alac"},
                              {"10s-44k.mp3", "-t 10 -ar 44100 -ac 2 -c:a libmp3lame -b:a 128k"},
                              {"10s-32k.mp3", "-ss 10 -t 10 -ar 32000 -ac 2 -c:a libmp3lame -b:a 128k"},
                          });
    // An MP3 whose rate changes midway, and one cut off in the middle of a frame.
    files().write("rate-change.mp3", readBytes(files().path("10s-44k.mp3")) + readBytes(files().path("10s-32k.mp3")));
    const std::string mp3 = readBytes(files().path("192k.mp3"));
    files().write("cut.mp3", mp3.substr(0, mp3.size() * 3 / 5 + 77));
    // Loops under 32 s take the loop path of the tempo search.
    const auto loop = files().write("loop.wav", floatWav(Signals::mix(Signals::chords({{60, 64, 67}}, 7.5), Signals::clicks(128, 7.5))));
    files().ffmpeg(ToolArguments("-i") + loop, {{"loop.m4a", "-ar 44100 -ac 2 -c:a aac -b:a 192k"}});
    files().write("silence-10s.wav", floatWav(std::vector<float>(220'500)));
    files().write("silence-40s.wav", floatWav(std::vector<float>(882'000)));
    // Either side of the shortest signal that is analysed.
    auto edge = music(2);
    edge.resize(33'076);
    files().write("33076.wav", floatWav(edge));
    edge.pop_back();
    files().write("33075.wav", floatWav(edge));
    // Past the 600 s cap: the first 600 s are analysed, the whole length reported.
    files().sox("601s.wav", "-n -r 8000 -c 1 -b 16", "synth 601 sine 440 sine 659.26 vol 0.3");

    const struct {
        const char* name;
        Outcome outcome;
        bool capped = false; // decoding stops at maxSamples
    } cases[] = {
        {"source.wav", Outcome::analysed},
        {"s16.wav", Outcome::analysed},
        {"f32-48k-mono.wav", Outcome::analysed},
        {"8k.wav", Outcome::analysed},
        {"s24.aiff", Outcome::analysed},
        {"96k.flac", Outcome::analysed},
        {"192k.mp3", Outcome::analysed},
        {"11k.mp3", Outcome::analysed},
        {"aac.m4a", Outcome::analysed},
        {"surround.m4a", Outcome::analysed},
        {"alac.m4a", Outcome::analysed},
        {"adts.aac", Outcome::analysed},
        {"alac.caf", Outcome::analysed},
        {"rate-change.mp3", Outcome::analysed},
        {"cut.mp3", Outcome::analysed},
        {"loop.wav", Outcome::analysed},
        {"loop.m4a", Outcome::analysed},
        {"silence-10s.wav", Outcome::analysed},
        {"silence-40s.wav", Outcome::analysed},
        {"33075.wav", Outcome::tooShort},
        {"33076.wav", Outcome::analysed},
        {"601s.wav", Outcome::analysed, true},
        {"missing.wav", Outcome::unreadable},
    };
    for (const auto& c : cases) {
        const auto path = files().path(c.name);
        const Result<Engine::DecodedAudio> whole = Engine::decode(path);
        const Result<TrackAnalysis> streamed = Engine::analyze(path);
        switch (c.outcome) {
        case Outcome::unreadable:
            ASSERT_FALSE(whole.ok()) << c.name;
            ASSERT_FALSE(streamed.ok()) << c.name;
            EXPECT_EQ(streamed.error(), ZovraError::unreadable) << c.name;
            break;
        case Outcome::tooShort:
            ASSERT_TRUE(whole.ok()) << c.name;
            EXPECT_LT(static_cast<int64_t>(whole.value().samples.size()), Engine::minSamples) << c.name;
            ASSERT_FALSE(streamed.ok()) << c.name;
            EXPECT_EQ(streamed.error(), ZovraError::tooShort) << c.name;
            break;
        case Outcome::analysed: {
            ASSERT_TRUE(whole.ok()) << c.name;
            ASSERT_TRUE(streamed.ok()) << c.name;
            const std::vector<float>& samples = whole.value().samples;
            EXPECT_EQ(static_cast<int64_t>(samples.size()) == Engine::maxSamples, c.capped) << c.name;
            const double duration = whole.value().duration;
            const Engine::KeyEstimate key = Engine::detectKey(samples);
            const TrackAnalysis expected{key.key, key.strength, key.alt, Engine::detectTempo(samples, duration),
                                         duration, key.tonality};
            const TrackAnalysis& got = streamed.value();
            EXPECT_EQ(got, expected) << c.name << ": key " << KeyNames::shortName(got.key) << " vs "
                                     << KeyNames::shortName(expected.key) << ", strength "
                                     << got.keyStrength << " vs " << expected.keyStrength << ", bpm " << got.bpm
                                     << " vs " << expected.bpm << ", length " << got.duration << " vs "
                                     << expected.duration;
            break;
        }
        }
    }
}

} // namespace

#include "engine/Analyze.h"
#include "notation/Fmt.h"
#include "tests/support/AudioFixtureFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Loops as producers make them, through the encoders they use: the length is
// the loop's own (so the loop snap finds the tempo it was made at) wherever
// the file states its encoder delay and padding.
namespace {

struct Loop {
    const char* name;
    double seconds;  // 8 bars at 120 BPM, 4 bars at 128 BPM
    double beat;     // seconds between clicks
    const char* bpm; // the tempo it was made at
};

const Loop loops[] = {
    {"bars8-120", 16.0, 0.5, "120"},
    {"bars4-128", 7.5, 0.46875, "128"},
};

// How each file is written, and what it gives. Where a file cannot know its
// encoder's delay (raw ADTS states none; an MP3 without its LAME tag loses
// it), the decoder's priming and padding stay in the length, and the snap
// lands a little slow: those rows give the length they measure.
struct Format {
    const char* file;
    const char* args;             // ffmpeg output options
    bool streamed = false;        // written to a pipe: no seeking back to fill in totals
    double extra120 = 0;          // seconds beyond the loop's own length, 8-bar loop
    const char* bpm120 = nullptr; // tempo text when not the loop's own
    double extra128 = 0;
    const char* bpm128 = nullptr;
};

const Format formats[] = {
    {"wav", "-c:a pcm_s16le"},
    {"aiff", "-c:a pcm_s16be"},
    {"flac", "-c:a flac"},
    // A streaming encoder leaves STREAMINFO's total at 0: the decoded count stands in.
    {"streamed.flac", "-c:a flac -f flac", true},
    {"mp3", "-c:a libmp3lame -b:a 192k"},
    {"m4a", "-c:a aac -b:a 192k"},
    {"alac.m4a", "-c:a alac"},
    // FFmpeg's CAF writer counts the last packet's padding as valid; the
    // ALAC decoder's count corrects it.
    {"caf", "-c:a alac"},
    // 1024 frames of priming, then padding to whole frames of 1024: 1984
    // frames more over 16 s (16.045 s), 1026 over 7.5 s (7.523 s).
    {"aac", "-c:a aac -b:a 192k -f adts", false, 1984 / 44100.0, "119.7", 1026 / 44100.0, "127.6"},
    // The encoder's delay of 576 frames and the decoder's 529, then padding
    // to whole frames of 1152: 1728 frames more over 16 s, 2178 over 7.5 s.
    {"untagged.mp3", "-c:a libmp3lame -b:a 192k -write_xing 0", false, 1728 / 44100.0, "119.7",
     2178 / 44100.0, "127.2"},
};

class LoopThroughEncoders : public AudioFixtureSuite {};

TEST_F(LoopThroughEncoders, LengthAndTempoOfEveryFormat)
{
    for (const Loop& loop : loops) {
        const std::string name = loop.name;
        // An A minor chord over a click on every beat, 44.1 kHz stereo.
        const auto seconds = std::to_string(loop.seconds);
        files().sox(name + "-chord.wav", "-n -r 44100 -c 2 -b 16",
                    "synth " + seconds + " sine 220 sine 261.63 sine 329.63 gain -12");
        files().sox(name + "-click.wav", "-n -r 44100 -c 2 -b 16",
                    "synth 0.02 sine 1000 gain -3 pad 0 " + std::to_string(loop.beat - 0.02) + " repeat "
                        + std::to_string(static_cast<int>(loop.seconds / loop.beat) - 1));
        const auto source = files().sox(name + "-source.wav", ToolArguments("-m") + files().path(name + "-chord.wav") + files().path(name + "-click.wav") + "-b 16",
                                        "");

        const bool is120 = loop.seconds == 16.0;
        for (const Format& f : formats) {
            const std::string file = name + "." + f.file;
            SCOPED_TRACE(file);
            if (f.streamed)
                files().ffmpegStreamed(file, ToolArguments("-i") + source + f.args);
            else
                files().ffmpeg(file, ToolArguments("-i") + source + f.args);

            const Result<TrackAnalysis> r = Engine::analyze(files().path(file));
            ASSERT_TRUE(r.ok());
            const double extra = is120 ? f.extra120 : f.extra128;
            const char* bpm = is120 ? f.bpm120 : f.bpm128;
            // 1 ms: the frame counts are exact; the tolerance only absorbs
            // the division by the rate.
            EXPECT_NEAR(r.value().duration, loop.seconds + extra, 0.001);
            EXPECT_EQ(Fmt::bpm(r.value().bpm), bpm ? bpm : loop.bpm);
        }
    }
}

} // namespace

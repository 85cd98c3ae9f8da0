#include "Analyze.h"
#include "AudioFixtureFolder.h"
#include "Decode.h"
#include "EngineConstants.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

// Files whose headers lie about their length, and files that change while
// they are read.
namespace {

namespace fs = std::filesystem;

size_t find(const std::string& bytes, const char* tag)
{
    const size_t at = bytes.find(tag);
    EXPECT_NE(at, std::string::npos) << tag;
    return at;
}

void putBigEndian32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
}

// Headers claiming lengths from days to centuries over a 2 s file: the
// decoder reads what is there, the signal array is reserved for at most the
// 600 s cap, and the claimed length stays a finite number.
TEST(HostileFiles, HeadersClaimingAbsurdLengths)
{
    AudioFixtureFolder files;
    const std::string tone = "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2";
    const struct {
        const char* name;
        const char* args;
        std::function<void(std::string&)> lie;
    } cases[] = {
        // AIFF: the COMM chunk's 32-bit frame count, after the 16-bit channel
        // count; 13.5 hours (FFmpeg refuses counts from 2^31 on as corrupt).
        {"frames.aiff", "-c:a pcm_s16be -f aiff",
         [](std::string& b) { putBigEndian32(b, find(b, "COMM") + 10, 0x7fffffffu); }},
        // FLAC: the 36-bit total sample count that ends the STREAMINFO's eighth byte on.
        {"streaminfo.flac", "-c:a flac",
         [](std::string& b) {
             const size_t info = find(b, "fLaC") + 8; // after the block header
             b[info + 13] = static_cast<char>(b[info + 13] | 0x0f);
             for (int i = 14; i < 18; ++i)
                 b[info + i] = '\xff';
         }},
        // MP4: the media header's 32-bit duration (version 0: after flags, two times, time scale).
        {"mdhd.m4a", "-c:a aac",
         [](std::string& b) { putBigEndian32(b, find(b, "mdhd") + 20, 0xfffffff0u); }},
        {"mvhd-and-mdhd.mp4", "-c:a alac -f mp4",
         [](std::string& b) {
             putBigEndian32(b, find(b, "mvhd") + 20, 0xfffffff0u);
             putBigEndian32(b, find(b, "mdhd") + 20, 0xfffffff0u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = readBytes(files.ffmpeg(c.name, tone + " " + c.args));
        c.lie(bytes);
        const auto path = files.write(std::string("lying-") + c.name, bytes);
        const auto decoded = Engine::decode(path);
        ASSERT_TRUE(decoded.ok());
        EXPECT_NEAR(static_cast<double>(decoded.value().samples.size()), 2 * Engine::sampleRate, 2200);
        EXPECT_LE(static_cast<int64_t>(decoded.value().samples.capacity()), Engine::maxSamples);
        EXPECT_TRUE(std::isfinite(decoded.value().duration) && decoded.value().duration >= 0);
        const auto analysed = Engine::analyze(path);
        ASSERT_TRUE(analysed.ok());
        EXPECT_EQ(analysed.value().duration, decoded.value().duration);
    }
}

// Another program cuts the file short, empties it, grows it with zeros and
// writes it back, over and over, while it is analysed: every analysis ends in
// a whole result or a failure, whatever moment it saw.
TEST(HostileFiles, FilesChangingWhileRead)
{
    AudioFixtureFolder files;
    const std::string whole = readBytes(files.sox("source.wav", "-n -r 44100 -c 2 -b 16", "synth 10 sine 440 vol 0.5"));
    const fs::path path = files.path("changing.wav");
    files.write("changing.wav", whole);

    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const uintmax_t sizes[] = {whole.size() / 3, 0, 44, whole.size() * 2, whole.size() / 2, 1000};
        for (unsigned round = 0; !stop; ++round) {
            std::error_code ignored;
            fs::resize_file(path, sizes[round % std::size(sizes)], ignored);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            if (round % 3 == 0)
                files.write("changing.wav", whole);
        }
    });
    for (int i = 0; i < 12; ++i) {
        const Result<TrackAnalysis> r = Engine::analyze(path);
        if (!r)
            continue;
        const TrackAnalysis& a = r.value();
        EXPECT_TRUE(std::isfinite(a.duration) && a.duration >= 0) << a.duration;
        EXPECT_TRUE(a.keyStrength >= 0 && a.keyStrength <= 1) << a.keyStrength;
        EXPECT_TRUE(std::isfinite(a.bpm) && a.bpm >= 0) << a.bpm;
    }
    stop = true;
    writer.join();
}

} // namespace

#include "engine/Analyze.h"
#include "tests/support/AudioFixtureFolder.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <numbers>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

// Analyses that must end in bounded time however the file lies, and end soon
// when their caller stops them.
namespace {

namespace fs = std::filesystem;

constexpr uintmax_t GiB = uintmax_t{1} << 30;

// 2 s of 440 Hz, mono 16-bit at 22050 Hz, preceded by `silentSeconds` of zeros.
std::string toneData(double silentSeconds = 0)
{
    constexpr int rate = 22050;
    std::vector<int16_t> samples(static_cast<size_t>((silentSeconds + 2) * rate));
    for (size_t i = static_cast<size_t>(silentSeconds * rate); i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * 440 * double(i) / rate));
    return sampleBytes(samples);
}

void putLittleEndian32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// `head` at the file's start and `tail` at `tailAt`, a hole of zeros between
// them, the file `size` bytes long in all: no disk space taken.
fs::path writeSparse(const fs::path& path, const std::string& head, uintmax_t size, uintmax_t tailAt = 0,
                     const std::string& tail = {})
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << head;
        if (!tail.empty()) {
            out.seekp(static_cast<std::streamoff>(tailAt));
            out << tail;
        }
    }
    fs::resize_file(path, size);
    return path;
}

using BoundedAnalysis = AudioFixtureSuite;

// The WAV demuxer takes zeros for chunks of 8 bytes each, and asked for the
// file's size at each: a sparse file's 4 GB hole kept an analysis busy for
// over an hour. Opening stops at a MiB of zeros in a row. Zeros that real
// files hold still open: a padding chunk the demuxer skips by seeking, and
// digital silence in the samples, which are read once the stream is open.
TEST_F(BoundedAnalysis, HolesAreRefusedWhileZerosOfRealFilesAreNot)
{
    const std::string wav = wavBytes({}, toneData());
    std::string claimingFourGB = wav;
    putLittleEndian32(claimingFourGB, 4, 0xfffffff8u);  // RIFF size
    putLittleEndian32(claimingFourGB, 40, 0xfffffff0u); // data size
    constexpr size_t dataChunk = 36;                    // after RIFF, WAVE and the format chunk
    std::string padded = wav;
    padded += "JUNK";
    padded.append(4, '\0');
    putLittleEndian32(padded, padded.size() - 4, 2 << 20);
    padded.append(size_t{2} << 20, '\0');
    padded += std::string("LIST\4\0\0\0INFO", 12);

    enum class Outcome {
        refused,
        asThePlainFile,
        sameKey, // and its own length
    };
    const struct {
        const char* name;
        fs::path path;
        Outcome outcome;
    } cases[] = {
        {"a hole after the data", writeSparse(files().path("after.wav"), wav, 4 * GiB), Outcome::refused},
        {"data claiming 4 GB over 8 GB", writeSparse(files().path("claim.wav"), claimingFourGB, 8 * GiB),
         Outcome::refused},
        {"a hole before the data",
         writeSparse(files().path("before.wav"), wav.substr(0, dataChunk), 4 * GiB + wav.size(), 4 * GiB,
                     wav.substr(dataChunk)),
         Outcome::refused},
        {"a padding chunk of 2 MiB zeros", files().write("padded.wav", padded), Outcome::asThePlainFile},
        {"a minute of digital silence first", files().write("silence.wav", wavBytes({}, toneData(60))),
         Outcome::sameKey},
    };
    const Result<TrackAnalysis> plain = Engine::analyze(files().write("plain.wav", wav));
    ASSERT_TRUE(plain.ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<TrackAnalysis> analysed = Engine::analyze(c.path);
        if (c.outcome == Outcome::refused) {
            ASSERT_FALSE(analysed.ok());
            EXPECT_EQ(analysed.error(), ZovraError::unreadable);
            continue;
        }
        ASSERT_TRUE(analysed.ok());
        EXPECT_EQ(analysed.value().key, plain.value().key);
        if (c.outcome == Outcome::asThePlainFile) {
            EXPECT_EQ(analysed.value().bpm, plain.value().bpm);
            EXPECT_EQ(analysed.value().duration, plain.value().duration);
        }
    }
}

// A stop requested while FFmpeg is deep in a file ends the analysis with
// `stopped`. The MP3 is 5 s of audio and an 8 GB hole: the demuxer searches
// the hole for a frame within a single read of a packet (44 s unstopped).
// One requested before the start reads nothing.
TEST_F(BoundedAnalysis, StopEndsTheAnalysisInsideFfmpeg)
{
    const fs::path mp3 = files().ffmpeg("hole.mp3", "-f lavfi -i sine=frequency=440:duration=5 -c:a libmp3lame");
    fs::resize_file(mp3, 8 * GiB);
    const fs::path tone = files().write("tone.wav", wavBytes({}, toneData()));

    const struct {
        const char* name;
        fs::path path;
        std::chrono::milliseconds stopAfter;
    } cases[] = {
        {"inside the hole", mp3, std::chrono::milliseconds(500)},
        {"before the start", tone, std::chrono::milliseconds(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::stop_source stop;
        if (c.stopAfter.count() == 0)
            stop.request_stop();
        auto analysis = std::async(std::launch::async, [&] { return Engine::analyze(c.path, stop.get_token()); });
        if (c.stopAfter.count() > 0) {
            ASSERT_EQ(analysis.wait_for(c.stopAfter), std::future_status::timeout) << "ended before the stop";
            const auto asked = std::chrono::steady_clock::now();
            stop.request_stop();
            // Generous, for the sanitizer builds: unstopped it takes 44 s.
            ASSERT_EQ(analysis.wait_for(std::chrono::seconds(20)), std::future_status::ready);
            const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked);
            RecordProperty("stopMilliseconds", std::to_string(took.count()));
        }
        const Result<TrackAnalysis> result = analysis.get();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), ZovraError::stopped);
    }
}

} // namespace

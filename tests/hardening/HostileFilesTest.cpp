#include "engine/Analyze.h"
#include "engine/Decode.h"
#include "engine/EngineConstants.h"
#include "library/AudioStream.h"
#include "files/LocalPath.h"
#include "tests/support/AudioFixtureFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

uint32_t bigEndian32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Runs `work` in a child process and returns its peak resident memory in MiB;
// the test fails when the child does not exit with status 0.
double peakMemoryMiBOf(const std::function<bool()>& work)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    EXPECT_EQ(wait4(child, &status, 0, &usage), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// An M4A whose cover art claims 2 GB: moov (the last atom) and the atoms
// inside it down to the picture's data grow by that much, and so does the
// file, sparsely, with zeros. The audio is intact. Reading that "picture"
// took 2.1 GB and 23 s; now no allocation may come near it, so the file
// analyses, or fails as unreadable, in bounded memory, and its preview opens
// or is refused as quickly.
TEST(HostileFiles, CoverArtClaimingGigabytes)
{
    AudioFixtureFolder files;
    files.ffmpeg("cover.m4a",
                 "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=4"
                 " -f lavfi -i color=red:size=64x64:duration=0.1"
                 " -map 0:a -map 1:v -frames:v 1 -c:v png -disposition:v attached_pic -c:a aac");
    std::string bytes = readBytes(files.path("cover.m4a"));
    constexpr uint32_t claim = 0x7fff0000;
    for (const char* atom : {"moov", "udta", "meta", "ilst", "covr", "data"}) {
        const size_t at = bytes.rfind(atom) - 4;
        ASSERT_EQ(at + bigEndian32(bytes, at), bytes.size()) << atom << " must end the file";
        putBigEndian32(bytes, at, bigEndian32(bytes, at) + claim);
    }
    const fs::path bomb = files.write("bomb.m4a", bytes);
    fs::resize_file(bomb, bytes.size() + claim);

    // The fork shares the test's own pages; the bound is far below the claim.
    constexpr double boundMiB = 512;
    EXPECT_LT(peakMemoryMiBOf([&] {
                  const Result<TrackAnalysis> r = Engine::analyze(bomb);
                  return r.ok() || r.error() == ZovraError::unreadable;
              }),
              boundMiB);
    EXPECT_LT(peakMemoryMiBOf([&] {
                  QAudioFormat format;
                  format.setSampleRate(44100);
                  format.setChannelCount(2);
                  format.setSampleFormat(QAudioFormat::Float);
                  const auto stream = AudioStream::open(LocalPath::fromFileSystem(bomb), format);
                  return !stream || !stream->readAll().isEmpty();
              }),
              boundMiB);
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

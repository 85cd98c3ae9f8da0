#include "engine/Decode.h"
#include "engine/DecodeWithResampler.h"
#include "engine/EngineConstants.h"
#include "tests/support/AudioFixtureFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using Engine::decode;
using Engine::DecodedAudio;

constexpr double rate = Engine::sampleRate;

std::span<const float> between(const std::vector<float>& s, double fromSeconds, double toSeconds)
{
    const auto from = std::min(s.size(), static_cast<size_t>(fromSeconds * rate));
    const auto to = std::clamp(static_cast<size_t>(toSeconds * rate), from, s.size());
    return std::span<const float>(s).subspan(from, to - from);
}

float peak(std::span<const float> s)
{
    float p = 0;
    for (float x : s)
        p = std::max(p, std::abs(x));
    return p;
}

// Frequency of a steady tone from its upward zero crossings.
double toneFrequency(std::span<const float> s)
{
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i)
        crossings += s[i - 1] < 0 && s[i] >= 0;
    return crossings * rate / static_cast<double>(s.size());
}

// One temporary folder per suite; each test makes the files it needs.
class DecodeSuite : public AudioFixtureSuite {};

class DecodeFormats : public DecodeSuite {};

// A 3 s, 440 Hz tone of amplitude 0.5 on both channels of a 44.1 kHz file, in
// every container and codec the library accepts. Lossy codecs and packet
// based containers may add up to a frame of priming or padding; the samples
// must still be the tone at the right rate.
TEST_F(DecodeFormats, EveryFormatGivesTheToneAt22050Hz)
{
    constexpr double seconds = 3;
    const auto source = files().sox("source.wav", "-n -r 44100 -c 1 -b 32 -e floating-point",
                                    "synth 3 sine 440 vol 0.5 remix 1 1");
    const struct {
        const char* name;
        const char* args;
        int sampleSlack;      // output samples either side of 3 s x 22050
        double durationSlack; // seconds either side of 3
        float peakSlack;
    } cases[] = {
        {"s16.wav", "-c:a pcm_s16le", 2, 0.001, 0.01f},
        {"s24.wav", "-c:a pcm_s24le", 2, 0.001, 0.01f},
        {"s32.wav", "-c:a pcm_s32le", 2, 0.001, 0.01f},
        {"f32.wav", "-c:a pcm_f32le", 2, 0.001, 0.01f},
        {"s16.wave", "-c:a pcm_s16le -f wav", 2, 0.001, 0.01f},
        {"lame.mp3", "-c:a libmp3lame -b:a 128k", 1200, 0.001, 0.05f},
        // No LAME tag: the decoded frames give the length, with the encoder's
        // and the decoder's delays and the last frame's padding in it (under 0.06 s).
        {"no-length-header.mp3", "-c:a libmp3lame -b:a 128k -write_xing 0", 1200, 0.06, 0.05f},
        {"aac.m4a", "-c:a aac -b:a 128k", 1200, 0.001, 0.05f},
        {"alac.m4a", "-c:a alac", 2, 0.001, 0.01f},
        // Raw ADTS states no delay: the decoded frames, priming and padding
        // included (under 2048 frames, 0.047 s).
        {"adts.aac", "-c:a aac -b:a 128k -f adts", 2100, 0.047, 0.05f},
        {"s16.aif", "-c:a pcm_s16be -f aiff", 2, 0.001, 0.01f},
        {"s24.aiff", "-c:a pcm_s24be -f aiff", 2, 0.001, 0.01f},
        {"f32.aifc", "-c:a pcm_f32be -f aiff", 2, 0.001, 0.01f},
        {"lossless.flac", "-c:a flac", 2, 0.001, 0.01f},
        {"pcm.caf", "-c:a pcm_s16le -f caf", 2, 0.001, 0.01f},
        {"alac.caf", "-c:a alac -f caf", 2100, 0.001, 0.01f},
        {"aac.mp4", "-c:a aac -b:a 128k -f mp4", 1200, 0.001, 0.05f},
        {"apple.alac", "-c:a alac -f ipod", 2, 0.001, 0.01f},
        {"book.m4b", "-c:a aac -b:a 128k -f ipod", 1200, 0.001, 0.05f},
        // Ogg states the length in its last page's granule position, the
        // encoder's priming already taken off.
        {"vorbis.ogg", "-c:a libvorbis -q:a 4", 1200, 0.001, 0.05f},
        {"vorbis.oga", "-c:a libvorbis -q:a 4 -f ogg", 1200, 0.001, 0.05f},
        {"opus.opus", "-c:a libopus -b:a 96k", 1200, 0.001, 0.05f},
        {"opus.ogg", "-c:a libopus -b:a 96k -f ogg", 1200, 0.001, 0.05f},
    };
    std::vector<AudioFixtureFolder::Output> outputs;
    for (const auto& c : cases)
        outputs.push_back({c.name, c.args});
    files().ffmpeg(ToolArguments("-i") + source, outputs);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decode(files().path(c.name));
        ASSERT_TRUE(result.ok());
        const DecodedAudio& audio = result.value();
        EXPECT_NEAR(static_cast<double>(audio.samples.size()), seconds * rate, c.sampleSlack);
        EXPECT_NEAR(audio.duration, seconds, c.durationSlack);
        const auto middle = between(audio.samples, 0.5, 2.5);
        EXPECT_NEAR(toneFrequency(middle), 440.0, 1.0);
        EXPECT_NEAR(peak(middle), 0.5f, c.peakSlack);
    }
}

// Decodes run on several threads at once and give what one decode alone gives.
TEST_F(DecodeFormats, ConcurrentDecodesMatchDecodingAlone)
{
    const auto source = files().sox("source.wav", "-n -r 48000 -c 2 -b 16", "synth 2 sine 300 vol 0.5");
    const std::vector<std::string> names = {"a.mp3", "b.flac", "c.m4a", "d.wav"};
    files().ffmpeg(ToolArguments("-i") + source,
                   {{names[0], "-c:a libmp3lame"}, {names[1], "-c:a flac"}, {names[2], "-c:a aac"}, {names[3], "-c:a pcm_s24le"}});

    std::vector<std::vector<float>> alone;
    for (const auto& name : names)
        alone.push_back(decode(files().path(name)).value().samples);

    std::vector<std::future<Result<DecodedAudio>>> running;
    for (int round = 0; round < 3; ++round) {
        for (const auto& name : names)
            running.push_back(std::async(std::launch::async, [&, name] { return decode(files().path(name)); }));
    }
    for (size_t i = 0; i < running.size(); ++i) {
        const auto result = running[i].get();
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value().samples, alone[i % names.size()]) << names[i % names.size()];
    }
}

// Both resamplers give the same signal: same length, same samples within the
// difference of their filters. A rise from 8 kHz and a fall from 96 kHz.
TEST_F(DecodeFormats, BothResamplersAgree)
{
    for (const int inputRate : {8000, 96000}) {
        SCOPED_TRACE(inputRate);
        const auto path = files().sox("agree-" + std::to_string(inputRate) + ".wav",
                                      "-n -r " + std::to_string(inputRate) + " -c 2 -b 16", "synth 2 sine 440 vol 0.5");
        const auto soxr = Engine::decodeWithResampler(path, Engine::ResamplerKind::soxr);
        const auto swr = Engine::decodeWithResampler(path, Engine::ResamplerKind::swresample);
        ASSERT_TRUE(soxr.ok() && swr.ok());
        const auto& a = soxr.value().samples;
        const auto& b = swr.value().samples;
        EXPECT_NEAR(static_cast<double>(a.size()), 2 * rate, 2);
        EXPECT_NEAR(static_cast<double>(b.size()), 2 * rate, 2);
        float largestDifference = 0;
        for (size_t i = static_cast<size_t>(0.25 * rate); i < static_cast<size_t>(1.75 * rate); ++i)
            largestDifference = std::max(largestDifference, std::abs(a[i] - b[i]));
        EXPECT_LT(largestDifference, 0.01f);
    }
}

class DecodeRatesAndChannels : public DecodeSuite {};

// Odd rates and channel counts; every channel holds the same 440 Hz tone of
// amplitude 0.5, so the average is that tone whatever the count.
TEST_F(DecodeRatesAndChannels, OddRatesAndChannelCountsGiveTheToneAt22050Hz)
{
    constexpr double seconds = 2;
    const struct {
        const char* name;
        int inputRate;
        int channels;
        const char* format; // sox output options
    } cases[] = {
        {"8k-mono.wav", 8000, 1, "-b 16"},
        {"11k-stereo.wav", 11025, 2, "-b 16"},
        {"22k-mono.wav", 22050, 1, "-b 16"},
        {"48k-stereo.wav", 48000, 2, "-b 16"},
        {"96k-24bit.wav", 96000, 2, "-b 24"},
        {"192k.flac", 192000, 2, "-b 24"},
        {"6ch.flac", 48000, 6, "-b 16"},
        {"8ch.wav", 44100, 8, "-b 16"},
        {"8ch-float.caf", 44100, 8, "-b 32 -e floating-point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files().sox(c.name, "-n -r " + std::to_string(c.inputRate) + " -c " + std::to_string(c.channels) + " " + c.format,
                    "synth 2 sine 440 vol 0.5");
        const auto result = decode(files().path(c.name));
        ASSERT_TRUE(result.ok());
        const DecodedAudio& audio = result.value();
        EXPECT_NEAR(static_cast<double>(audio.samples.size()), seconds * rate, 2);
        EXPECT_NEAR(audio.duration, seconds, 0.001);
        const auto middle = between(audio.samples, 0.25, 1.75);
        EXPECT_NEAR(toneFrequency(middle), 440.0, 1.0);
        EXPECT_NEAR(peak(middle), 0.5f, 0.01f);
    }
}

// The mono signal is the plain average: a tone on one channel of n comes out
// at 1/n of its amplitude, two opposite channels cancel.
TEST_F(DecodeRatesAndChannels, ChannelsAreAveragedWithEqualWeight)
{
    const struct {
        const char* name;
        int channels;
        const char* remix; // sox remix: the tone's channel and silent ones
        const char* encode;
        float expectedPeak;
    } cases[] = {
        {"left-only.wav", 2, "remix 1 0", "-b 16", 0.4f},
        {"right-only.flac", 2, "remix 0 1", "-b 16", 0.4f},
        {"opposite.wav", 2, "remix 1 1i", "-b 16", 0.0f},
        {"one-of-six.wav", 6, "remix 0 0 1 0 0 0", "-b 24", 0.8f / 6},
        {"one-of-eight.caf", 8, "remix 0 0 0 0 0 0 0 1", "-b 32 -e floating-point", 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files().sox(c.name, "-n -r 44100 -c 1 " + std::string(c.encode),
                    "synth 2 sine 440 vol 0.8 " + std::string(c.remix));
        const auto result = decode(files().path(c.name));
        ASSERT_TRUE(result.ok());
        EXPECT_NEAR(peak(between(result.value().samples, 0.25, 1.75)), c.expectedPeak, 0.005f);
    }
}

// An MP3 may switch rate between frames (files joined end to end): each part
// is converted from its own rate, so both keep their pitch and length.
TEST_F(DecodeRatesAndChannels, RateChangeMidStreamKeepsPitchAndLength)
{
    const std::string parts[] = {"44100", "22050"};
    std::string joined;
    for (const auto& partRate : parts) {
        joined += readBytes(files().ffmpeg(
            "part-" + partRate + ".mp3", "-f lavfi -i sine=frequency=440:sample_rate=" + partRate
                                             + ":duration=1 -c:a libmp3lame -b:a 64k -write_xing 0 -id3v2_version 0"));
    }
    const auto result = decode(files().write("joined.mp3", joined));
    ASSERT_TRUE(result.ok());
    const auto& samples = result.value().samples;
    // Each part carries up to about 0.08 s of encoder delay and padding.
    EXPECT_NEAR(static_cast<double>(samples.size()), 2 * rate, 0.16 * rate);
    EXPECT_NEAR(toneFrequency(between(samples, 0.2, 0.9)), 440.0, 2.0);
    EXPECT_NEAR(toneFrequency(between(samples, 1.3, 1.9)), 440.0, 2.0);
}

class DecodeLongFiles : public DecodeSuite {};

// Twelve minutes decode to exactly the 600 s cap, report their whole length,
// and never grow the array beyond the cap.
TEST_F(DecodeLongFiles, TwelveMinutesStopAtTheCapWithTheFullDuration)
{
    // 8 kHz keeps the file small and quick to make. ffmpeg's sine source has
    // amplitude 1/8; the tone shows that the last second kept is real audio.
    const auto path = files().ffmpeg("twelve-minutes.wav",
                                     "-f lavfi -i sine=frequency=440:sample_rate=8000:duration=720 -c:a pcm_s16le");
    const auto result = decode(path);
    ASSERT_TRUE(result.ok());
    const DecodedAudio& audio = result.value();
    EXPECT_EQ(static_cast<int64_t>(audio.samples.size()), Engine::maxSamples);
    EXPECT_LE(static_cast<int64_t>(audio.samples.capacity()), Engine::maxSamples);
    EXPECT_NEAR(audio.duration, 720, 0.001);
    EXPECT_NEAR(peak(between(audio.samples, 599, 600)), 0.125f, 0.005f);
}

// Raw ADTS, an MP3 without a Xing/LAME header (VBR, so its bit rate says
// little) and a FLAC from a streaming encoder (STREAMINFO's total left at 0)
// state no frame count; past the cap their length is still exact, the same
// as decoding the whole file gives: FFmpeg's own decode of it into a WAV,
// whose header states its frames, is the reference. 8 kHz mono at a low bit
// rate keeps the files quick to make.
TEST_F(DecodeLongFiles, PastTheCapLengthsNoHeaderStatesAreExact)
{
    const std::string source = "-f lavfi -i sine=frequency=440:sample_rate=8000:duration=601";
    const struct {
        const char* name;
        const char* args;
    } cases[] = {
        {"601s.aac", "-c:a aac -b:a 16k -f adts"},
        {"601s-vbr-untagged.mp3", "-c:a libmp3lame -q:a 9 -write_xing 0"},
        {"601s-streamed.flac", nullptr},
    };
    files().ffmpeg(source, {{cases[0].name, cases[0].args}, {cases[1].name, cases[1].args}});
    // Written to a pipe: no seeking back to fill in the total.
    files().ffmpegStreamed(cases[2].name, source + " -c:a flac -f flac");

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto whole = files().ffmpeg(std::string(c.name) + ".wav",
                                          ToolArguments("-i") + files().path(c.name) + "-c:a pcm_s16le");
        const auto reference = decode(whole);
        ASSERT_TRUE(reference.ok());
        ASSERT_NEAR(reference.value().duration, 601, 0.3) << "priming and padding are under 0.3 s";

        const auto result = decode(files().path(c.name));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(static_cast<int64_t>(result.value().samples.size()), Engine::maxSamples);
        // within a sample at 8 kHz
        EXPECT_NEAR(result.value().duration, reference.value().duration, 1e-6);
    }
}

class DecodeBrokenInputs : public DecodeSuite {};

void expectUnreadable(const std::filesystem::path& path)
{
    const auto result = decode(path);
    ASSERT_FALSE(result.ok()) << path << " decoded to " << result.value().samples.size() << " samples";
    EXPECT_EQ(result.error(), ZovraError::unreadable) << path;
}

TEST_F(DecodeBrokenInputs, FilesThatAreNotAudioAreUnreadable)
{
    // A FIFO without a writer would block the read for good; a file may also
    // be swapped for one (or for a link to a device) after a folder walk.
    const auto fifo = files().path("fifo.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(fifo, files().path("link-to-fifo.mp3"));
    std::filesystem::create_symlink("/dev/zero", files().path("link-to-zeros.mp3"));
    const std::filesystem::path cases[] = {
        files().path("missing.mp3"),
        files().write("empty.wav", ""),
        files().write("text.mp3", "These are the lyrics, not the song.\nLa la la.\n"),
        files().write("html.m4a", "<!DOCTYPE html><html><body>404 Not Found</body></html>\n"),
        files().folder(),
        std::filesystem::path(),
        fifo,
        files().path("link-to-fifo.mp3"),
        files().path("link-to-zeros.mp3"),
    };
    for (const auto& path : cases)
        expectUnreadable(path);
}

// A file cut short keeps what could be decoded, and its length still comes
// from the header: the mp3's frame count says 3 s.
TEST_F(DecodeBrokenInputs, TruncatedMp3KeepsWhatWasDecoded)
{
    const auto whole = files().ffmpeg(
        "whole.mp3", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 -c:a libmp3lame -b:a 128k");
    const std::string bytes = readBytes(whole);
    const auto cut = files().write("cut.mp3", std::string_view(bytes).substr(0, bytes.size() / 2));

    const auto result = decode(cut);
    ASSERT_TRUE(result.ok());
    EXPECT_NEAR(static_cast<double>(result.value().samples.size()), 1.5 * rate, 0.1 * rate);
    EXPECT_NEAR(result.value().duration, 3.0, 0.001);
}

// Overwrites the payload of every ADTS frame from `firstFrame` on with a fixed
// pattern, keeping the 7-byte frame headers: the demuxer still finds frames,
// the decoder rejects their contents.
std::string scrambleAdtsPayloads(std::string bytes, int firstFrame)
{
    size_t at = 0;
    for (int frame = 0; at + 7 <= bytes.size(); ++frame) {
        const auto byte = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at + i])); };
        EXPECT_EQ(byte(0), 0xffu) << "not an ADTS frame at " << at;
        const size_t length = ((byte(3) & 3u) << 11) | (byte(4) << 3) | (byte(5) >> 5);
        if (length < 7)
            break;
        if (frame >= firstFrame) {
            for (size_t i = at + 7; i < std::min(at + length, bytes.size()); ++i)
                bytes[i] = static_cast<char>((i * 37 + 11) & 0xff);
        }
        at += length;
    }
    return bytes;
}

// Decoder errors fail the file only when nothing was decoded before them.
TEST_F(DecodeBrokenInputs, DecoderErrorsFailOnlyBeforeTheFirstSample)
{
    const auto clean = files().ffmpeg(
        "clean.aac", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -c:a aac -f adts");
    const std::string bytes = readBytes(clean);

    expectUnreadable(files().write("all-damaged.aac", scrambleAdtsPayloads(bytes, 0)));

    // 2 s at 44.1 kHz is about 87 frames of 1024; the first 40 are intact.
    const auto result = decode(files().write("second-half-damaged.aac", scrambleAdtsPayloads(bytes, 40)));
    ASSERT_TRUE(result.ok());
    EXPECT_GE(static_cast<double>(result.value().samples.size()), 39 * 1024 / 2.0);
    EXPECT_NEAR(toneFrequency(between(result.value().samples, 0.2, 0.8)), 440.0, 1.0);
}

// Offset of a RIFF chunk's 32-bit little-endian size field.
size_t riffChunkSizeOffset(const std::string& wav, const char* id)
{
    const size_t at = wav.find(id, 12);
    EXPECT_NE(at, std::string::npos) << id;
    return at + 4;
}

void putLittleEndian32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Headers that promise more audio than the file holds: decoding ends with the
// data, and the promise cannot make the array reserve more than the cap. The
// wav demuxer bounds the claimed size by the file's, so the length is the real one.
TEST_F(DecodeBrokenInputs, WavHeadersClaimingMoreDataThanThereIs)
{
    const auto real = files().sox("real.wav", "-n -r 44100 -c 2 -b 16", "synth 2 sine 440 vol 0.5");
    const std::string bytes = readBytes(real);
    const size_t dataSize = bytes.size() - riffChunkSizeOffset(bytes, "data") - 4;

    const struct {
        const char* name;
        uint32_t claimedDataSize;
    } cases[] = {
        {"twice.wav", static_cast<uint32_t>(2 * dataSize)},
        {"four-gigabytes.wav", 0xfffffff0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lying = bytes;
        putLittleEndian32(lying, riffChunkSizeOffset(lying, "data"), c.claimedDataSize);
        putLittleEndian32(lying, 4, c.claimedDataSize + 36);
        const auto result = decode(files().write(c.name, lying));
        ASSERT_TRUE(result.ok());
        EXPECT_NEAR(static_cast<double>(result.value().samples.size()), 2 * rate, 2);
        EXPECT_NEAR(result.value().duration, 2.0, 0.001);
        EXPECT_LE(static_cast<int64_t>(result.value().samples.capacity()), Engine::maxSamples);
    }
}

// A format header with an impossible rate or channel count is not audio,
// whatever data follows it.
TEST_F(DecodeBrokenInputs, ImpossibleRatesAndChannelCountsAreUnreadable)
{
    const auto real = files().sox("real.wav", "-n -r 44100 -c 2 -b 16", "synth 1 sine 440");
    const std::string bytes = readBytes(real);
    // The fmt chunk's body: format tag (2 bytes), channels (2), sample rate (4).
    const size_t fmt = riffChunkSizeOffset(bytes, "fmt ") + 4;
    const struct {
        const char* name;
        size_t offset;
        uint32_t value;
        int size;
    } cases[] = {
        {"rate-0.wav", fmt + 4, 0, 4},
        {"rate-1-hz.wav", fmt + 4, 1, 4},
        {"rate-2-ghz.wav", fmt + 4, 0x7fffffff, 4},
        {"no-channels.wav", fmt + 2, 0, 2},
    };
    for (const auto& c : cases) {
        std::string patched = bytes;
        for (int i = 0; i < c.size; ++i)
            patched[c.offset + i] = static_cast<char>((c.value >> (8 * i)) & 0xff);
        expectUnreadable(files().write(c.name, patched));
    }
}

// A valid header with no audio after it is not an error here; the analysis
// then finds the signal too short.
TEST_F(DecodeBrokenInputs, HeaderWithoutAudioGivesNoSamples)
{
    const auto real = files().sox("real.wav", "-n -r 44100 -c 2 -b 16", "synth 1 sine 440");
    std::string bytes = readBytes(real);
    const size_t sizeField = riffChunkSizeOffset(bytes, "data");
    bytes.resize(sizeField + 4);
    putLittleEndian32(bytes, sizeField, 0);
    putLittleEndian32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));

    const auto result = decode(files().write("no-audio.wav", bytes));
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value().samples.empty());
}

// Lists that make FFmpeg open other files are refused, even when they point
// at real audio and carry an audio file name.
TEST_F(DecodeBrokenInputs, PlaylistsNamedAsAudioAreUnreadable)
{
    files().ffmpeg("tone.aac", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -c:a aac -f adts");
    const std::filesystem::path cases[] = {
        files().write("concat-list.mp3", "ffconcat version 1.0\nfile 'tone.aac'\nfile 'tone.aac'\n"),
        files().write("playlist.m4a",
                      "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\ntone.aac\n#EXT-X-ENDLIST\n"),
    };
    for (const auto& path : cases)
        expectUnreadable(path);
}

class DecodeWithPictures : public DecodeSuite {};

// Video and cover art sit beside the audio stream; only the audio is decoded.
TEST_F(DecodeWithPictures, AudioStreamIsDecodedBesideVideoAndCoverArt)
{
    // Input 0 the tone, 1 a moving test picture, 2 a cover of one frame. The
    // cover input ends after that frame: a frame limit on the output instead
    // (-frames:v 1) ends the whole output, audio too, with FFmpeg 7.
    const std::string inputs = "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2"
                               " -f lavfi -i testsrc=size=160x120:rate=10:duration=2"
                               " -f lavfi -i color=red:size=64x64:rate=1:duration=1";
    const std::string cover = "-map 0:a -map 2:v -c:v png -disposition:v attached_pic ";
    const std::vector<AudioFixtureFolder::Output> outputs = {
        {"video.mp4", "-map 1:v -map 0:a -c:v mpeg4 -c:a aac"},
        {"cover.mp3", cover + "-c:a libmp3lame -id3v2_version 3"},
        {"cover.m4a", cover + "-c:a aac"},
        {"cover.flac", cover + "-c:a flac"},
    };
    files().ffmpeg(inputs, outputs);
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.name);
        if (output.name.starts_with("cover")) {
            ASSERT_NE(readBytes(files().path(output.name)).find("\x89PNG"), std::string::npos) << "no cover art";
        }
        const auto result = decode(files().path(output.name));
        ASSERT_TRUE(result.ok());
        EXPECT_NEAR(static_cast<double>(result.value().samples.size()), 2 * rate, 1200);
        EXPECT_NEAR(result.value().duration, 2.0, 0.001);
        EXPECT_NEAR(toneFrequency(between(result.value().samples, 0.25, 1.75)), 440.0, 1.0);
    }
}

class DecodeFileNames : public DecodeSuite {};

// Names are file names, never protocols or URLs: a name that FFmpeg would
// otherwise read as "join these files", "read standard input" or "fetch from
// the network" opens the local file of that name or fails.
TEST_F(DecodeFileNames, NamesCannotSelectAnotherProtocol)
{
    const auto tone = files().sox("tone.wav", "-n -r 44100 -c 1 -b 16", "synth 2 sine 440");
    const std::string path = tone.string();
    const std::string hostile[] = {
        "concat:" + path + "|" + path,
        "subfile,,start,0,end,0,,:" + path,
        "async:" + path,
        "cache:" + path,
        "pipe:0",
        "fd:0",
        "http://127.0.0.1:9/tone.mp3",
        "tcp://127.0.0.1:9",
    };
    for (const auto& name : hostile)
        expectUnreadable(name);

    // A local file that really has such a name decodes.
    const auto named = files().sox("pipe:tone.wav", "-n -r 44100 -c 1 -b 16", "synth 2 sine 440");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(files().folder());
    const auto result = decode("pipe:tone.wav");
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(result.ok());
    EXPECT_NEAR(static_cast<double>(result.value().samples.size()), 2 * rate, 2);
}

// File names are bytes: spaces, quotes, format patterns, URL punctuation and
// names that are not valid UTF-8 all reach the file itself.
TEST_F(DecodeFileNames, OddFileNamesDecode)
{
    const auto tone = files().sox("plain.wav", "-n -r 44100 -c 1 -b 16", "synth 2 sine 440");
    const std::string names[] = {
        "with spaces and 'quotes'.wav",
        "pattern %d %03d.wav",
        "query?and#fragment.wav",
        "-starts-with-dash.wav",
        "not utf-8 \xff\xfe\xc3.wav",
        "Ünïcödé 音楽.wav",
    };
    for (const auto& name : names) {
        const auto path = files().path(name);
        std::filesystem::copy_file(tone, path);
        const auto result = decode(path);
        ASSERT_TRUE(result.ok()) << path;
        EXPECT_NEAR(static_cast<double>(result.value().samples.size()), 2 * rate, 2) << path;
    }
}

} // namespace

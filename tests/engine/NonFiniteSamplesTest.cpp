#include "engine/Analyze.h"
#include "engine/Decode.h"
#include "engine/EngineConstants.h"
#include "tests/engine/Signals.h"
#include "tests/support/AudioFixtureFolder.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// Floating-point files can hold NaN and infinities, from a damaged file or a
// broken encoder. No sound has such a value: the decoder hands them on as
// silence, so a file decodes and analyses exactly as its twin with zeros in
// their place, and nothing downstream is left without a number.
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A WAV of IEEE floats (32 or 64 bits) with interleaved frames.
std::string floatWav(const std::vector<double>& interleaved, int channels, int bits, int rate)
{
    const WavHeader header{3, static_cast<uint16_t>(channels), static_cast<uint32_t>(rate), static_cast<uint16_t>(bits)};
    if (bits == 64)
        return wavBytes(header, sampleBytes(interleaved));
    // Narrowed one by one: infinities and NaN stay what they are.
    return wavBytes(header, sampleBytes(std::vector<float>(interleaved.begin(), interleaved.end())));
}

bool finite(double x) { return std::isfinite(x); }

// Same frames with every value that is not a finite float replaced by 0.
std::vector<double> silencedTwin(std::vector<double> x)
{
    for (double& s : x) {
        if (!finite(s) || std::fabs(s) > std::numeric_limits<float>::max())
            s = 0;
    }
    return x;
}

// Interleaves channel generators over `frames` frames.
std::vector<double> frames(int count, int channels, const std::function<double(int frame, int channel)>& at)
{
    std::vector<double> out;
    out.reserve(static_cast<size_t>(count) * channels);
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < channels; ++c)
            out.push_back(at(i, c));
    }
    return out;
}

double tone(int i, int rate) { return 0.5 * std::sin(2 * std::numbers::pi * 440 * i / rate); }

class NonFiniteSamples : public AudioFixtureSuite {};

TEST_F(NonFiniteSamples, DecodeAsSilence)
{
    constexpr double floatMax = std::numeric_limits<float>::max();
    const struct {
        const char* name;
        int channels;
        int bits;
        int rate;
        std::function<double(int, int)> at;
    } cases[] = {
        // Scattered NaN and infinities in a tone, at the analysis rate and resampled:
        // each bad value becomes one silent sample and does not spread through the filter.
        {"speckled-22k.wav", 1, 32, 22050,
         [](int i, int) { return i % 97 == 0 ? nan : i % 101 == 0 ? inf
                                                 : i % 103 == 0   ? -inf
                                                                  : tone(i, 22050); }},
        {"speckled-44k.wav", 1, 32, 44100,
         [](int i, int) { return i % 97 == 0 ? nan : i % 101 == 0 ? -inf
                                                                  : tone(i, 44100); }},
        // One channel entirely NaN: the other channel's tone still comes through, halved.
        {"nan-right.wav", 2, 32, 44100, [](int i, int c) { return c == 0 ? tone(i, 44100) : nan; }},
        // Doubles beyond the float range, and NaN, in a 64-bit file.
        {"huge-doubles.wav", 2, 64, 48000,
         [](int i, int c) { return i % 50 == 0 ? (c ? 1e300 : nan) : i % 51 == 0 ? -1e300
                                                                                 : tone(i, 48000); }},
        // Finite channels whose sum overflows the float range.
        {"overflowing-sum.wav", 2, 32, 22050, [](int i, int) { return i % 2 ? floatMax : -floatMax; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bad = frames(c.rate, c.channels, c.at);
        const auto decoded = Engine::decode(files().write(c.name, floatWav(bad, c.channels, c.bits, c.rate)));
        const auto twin = Engine::decode(
            files().write(std::string("twin-") + c.name, floatWav(silencedTwin(bad), c.channels, c.bits, c.rate)));
        ASSERT_TRUE(decoded.ok() && twin.ok());
        const std::vector<float>& samples = decoded.value().samples;
        EXPECT_NEAR(static_cast<double>(samples.size()), Engine::sampleRate, 2);
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), finite));
        EXPECT_EQ(samples, twin.value().samples);
    }
}

TEST_F(NonFiniteSamples, AnalysisIsThatOfTheSilencedFile)
{
    constexpr int rate = 22050;
    constexpr int seconds = 3;
    const auto chords = Signals::chords({{57, 60, 64}, {62, 65, 69}, {64, 68, 71}}, seconds);
    const struct {
        const char* name;
        std::function<double(int)> at;
    } cases[] = {
        {"all-nan.wav", [](int) { return nan; }},
        {"music-with-holes.wav", [&](int i) { return i % 89 == 0 ? nan : i % 1000 < 3 ? inf
                                                                                      : chords[i]; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bad = frames(seconds * rate, 1, [&](int i, int) { return c.at(i); });
        const auto result = Engine::analyze(files().write(c.name, floatWav(bad, 1, 32, rate)));
        const auto twin = Engine::analyze(files().write(std::string("twin-") + c.name, floatWav(silencedTwin(bad), 1, 32, rate)));
        ASSERT_TRUE(result.ok() && twin.ok());
        EXPECT_EQ(result.value(), twin.value());
        EXPECT_TRUE(finite(result.value().keyStrength) && finite(result.value().bpm));
    }
}

// Finite samples at the edge of the float range are kept as they are; the
// analysis still ends with numbers.
TEST_F(NonFiniteSamples, SamplesAtTheFloatLimitStillGiveNumbers)
{
    constexpr double floatMax = std::numeric_limits<float>::max();
    const auto loud = frames(3 * 22050, 1, [](int i, int) { return (i / 50) % 2 ? floatMax : -floatMax; });
    const auto result = Engine::analyze(files().write("float-limit.wav", floatWav(loud, 1, 32, 22050)));
    ASSERT_TRUE(result.ok());
    const TrackAnalysis& a = result.value();
    EXPECT_TRUE(a.keyStrength >= 0 && a.keyStrength <= 1) << a.keyStrength;
    EXPECT_TRUE(finite(a.bpm) && a.bpm >= 0) << a.bpm;
}

} // namespace

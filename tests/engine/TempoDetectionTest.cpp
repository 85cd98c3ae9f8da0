#include "engine/TempoDetection.h"
#include "tests/engine/Signals.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

// Test envelopes run at 100 frames per second, so beat periods are whole frames
// (60 BPM = 100 frames) and the reads at them exact.
constexpr double fps = 100;

// An autocorrelation of `length` lags with 1 at every multiple of `period` and
// 0 elsewhere.
std::vector<double> beatEvery(int period, int length)
{
    std::vector<double> ac(static_cast<size_t>(length), 0.0);
    for (int i = 0; i < length; i += period)
        ac[static_cast<size_t>(i)] = 1;
    return ac;
}

TEST(LagReader, InterpolatesWrapsAndCombsBelowItsLimit)
{
    std::vector<double> ramp(10);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<double>(i) / 10;
    const Engine::LagReader linear = Engine::LagReader::linear(ramp);
    const Engine::LagReader circular = Engine::LagReader::circular(ramp);

    EXPECT_NEAR(linear.at(2.25), 0.225, 1e-15);
    EXPECT_EQ(linear.at(9), 0.0);  // no neighbour to interpolate with
    EXPECT_EQ(linear.at(12), 0.0); // past the end
    EXPECT_NEAR(circular.at(12.25), 0.225, 1e-15);

    // Each pulse takes the best of the lags one frame either side. The linear
    // reader stops at lag 8 (pulse 9 is left out), the circular one at 20 (lag
    // 14 is read as 4, 21 is left out).
    EXPECT_NEAR(linear.comb(3, {1, 2, 3}), (0.4 + 0.7) / 2, 1e-15);
    EXPECT_NEAR(circular.comb(7, {1, 2, 3}), (0.8 + 0.5) / 2, 1e-15);
    EXPECT_EQ(linear.comb(9, {1, 2}), 0.0);
}

TEST(TempoDetection, CoarseSearchTakesTheBeatNearestThePreferredTempo)
{
    // A beat every 40 frames also fits a beat every 80 (75 BPM), and a beat
    // every 60 half fits one every 30 (200 BPM): the combs and the preference
    // for tempos near preferredBpm pick the beat itself.
    for (const auto& [period, bpm] : {std::pair{40, 150.0}, {50, 120.0}, {60, 100.0}}) {
        const Engine::LagReader lags = Engine::LagReader::linear(beatEvery(period, 1000));
        EXPECT_EQ(Engine::coarseTempo(lags, fps, 0), bpm) << period;
    }

    // Nothing to go by: every score is 0 and the slowest tempo is kept.
    EXPECT_EQ(Engine::coarseTempo(Engine::LagReader::linear(std::vector<double>(1000, 0.0)), fps, 0), Engine::minBpm);

    // Every tempo fits as well: the preference alone decides, unless the clip
    // is a loop. A loop of 19.2 s holds 8 bars at 100 BPM and 10 at 125, one
    // of 24 s holds 16 bars at 160 and 12 at 120; a power of two of bars earns
    // the larger bonus.
    const std::vector<double> flat(1000, 1.0);
    EXPECT_EQ(Engine::coarseTempo(Engine::LagReader::linear(flat), fps, 19.2), Engine::preferredBpm);
    EXPECT_EQ(Engine::coarseTempo(Engine::LagReader::circular(flat), fps, 19.2), 100.0);
    EXPECT_EQ(Engine::coarseTempo(Engine::LagReader::circular(flat), fps, 24), 160.0);
}

TEST(TempoDetection, RefinementLandsOnTheCandidateNearestTheBeat)
{
    const struct {
        int period;    // frames
        double coarse; // BPM
        double bpm;    // the candidate nearest 6000 / period
    } cases[] = {
        {47, 127.5, 127.66}, // 127.6596
        {50, 120.5, 120.0},
        {40, 149.5, 150.0},
    };
    for (const auto& c : cases) {
        const Engine::LagReader lags = Engine::LagReader::linear(beatEvery(c.period, 1000));
        // Candidates come from repeated addition, so they are near the grid, not on it.
        EXPECT_NEAR(Engine::refineTempo(lags, fps, c.coarse), c.bpm, 1e-9) << c.period;
    }
}

TEST(TempoDetection, LoopsSnapToWholeBarsWithinReach)
{
    const struct {
        double bpm;
        double seconds;
        double snapped;
    } cases[] = {
        {127.7, 7.5, 128},     // 4 bars at 128
        {128.59, 7.5, 128},    // just within reach
        {128.61, 7.5, 128.61}, // just out of it
        {159.7, 6, 160},       // 4 bars at 160
        {31.5, 7.5, 32},       // a single bar
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Engine::snapToWholeBars(c.bpm, c.seconds), c.snapped, 1e-12) << c.bpm << " over " << c.seconds;
}

TEST(TempoDetection, AutocorrelationMatchesDirectSum)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> dist(0, 1);
    std::vector<float> env(500);
    for (float& v : env)
        v = dist(rng);

    const std::vector<double> ac = Engine::autocorrelation(env, 120);
    ASSERT_EQ(ac.size(), 121u);
    const auto n = static_cast<double>(env.size());
    double r0 = 0;
    for (float v : env)
        r0 += double(v) * v;
    for (size_t i = 0; i < ac.size(); ++i) {
        double r = 0;
        for (size_t t = 0; t + i < env.size(); ++t)
            r += double(env[t]) * env[t + i];
        ASSERT_NEAR(ac[i], r / r0 * n / (n - static_cast<double>(i)), 1e-4) << i; // float FFT
    }
    EXPECT_EQ(ac[0], 1.0);

    // Length is capped by the envelope; a zero envelope gives zeros.
    EXPECT_EQ(Engine::autocorrelation(std::vector<float>(10, 1.0f), 100).size(), 10u);
    for (double v : Engine::autocorrelation(std::vector<float>(50, 0.0f), 20))
        EXPECT_EQ(v, 0.0);
}

TEST(TempoDetection, OnsetEnvelopeFramesAndPeaks)
{
    const Engine::OnsetEnvelope silent = Engine::onsetEnvelope(std::vector<float>(10000, 0.0f));
    EXPECT_EQ(silent.fps, 86.1328125);
    EXPECT_EQ(silent.env.size(), 36u); // (10000 - 1024) / 256 + 1
    EXPECT_EQ(Engine::onsetEnvelope(std::vector<float>(100, 0.0f)).env.size(), 1u);

    // One burst at sample 256 x 40: the envelope peaks where the burst enters the frame.
    std::vector<float> x(30000, 0.0f);
    for (size_t i = 0; i < 400; ++i)
        x[256 * 40 + i] = (i % 2 ? 0.5f : -0.5f);
    const std::vector<float> env = Engine::onsetEnvelope(x).env;
    const auto peak = std::max_element(env.begin(), env.end()) - env.begin();
    EXPECT_GE(peak, 36);
    EXPECT_LE(peak, 40);
    for (float v : env)
        EXPECT_GE(v, 0.0f);
}

TEST(TempoDetection, SilenceAndTooShortSignals)
{
    const struct {
        double seconds;
        double bpm; // 0: none; 59: the all-zero search keeps its first candidate
    } cases[] = {
        {1.2, 0},   // envelope of 103 frames or fewer
        {10, 0},    // loop without variation
        {31.9, 0},  // still a loop
        {32.0, 59}, // no longer a loop
        {40, 59},
    };
    for (const auto& c : cases) {
        const std::vector<float> silence(static_cast<size_t>(c.seconds * Signals::rate), 0.0f);
        EXPECT_NEAR(Engine::detectTempo(silence, c.seconds), c.bpm, 1e-9) << c.seconds;
    }
}

TEST(TempoDetection, BeatsGiveTheirTempo)
{
    // Loops of whole bars, decoded whole, snap to their exact tempo; the
    // envelope being shorter than the clip must not shorten the loop (a 7.5 s
    // loop at 128 once read as 128.8).
    for (double bpm : {100.0, 120.0, 128.0, 140.0, 174.0}) {
        for (int bars : {4, 8}) {
            const double seconds = bars * 240.0 / bpm;
            EXPECT_NEAR(Engine::detectTempo(Signals::clicks(bpm, seconds), seconds), bpm, 1e-9) << bpm << " x " << bars;
        }
    }

    // Longer tracks: within the refinement's resolution.
    for (double bpm : {100.0, 120.0, 128.0, 140.0, 174.0}) {
        const auto x = Signals::clicks(bpm, 40);
        EXPECT_NEAR(Engine::detectTempo(x, 40), bpm, 0.3) << bpm;
    }
}

} // namespace

#include "Signals.h"
#include "TempoDetection.h"

#include <gtest/gtest.h>

#include <random>

namespace {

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

#include "TempoDetection.h"

#include "EngineConstants.h"
#include "FftwPlan.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace Engine {

namespace {

constexpr int64_t minFrames = 103;                    // floor(1.2 s x fps): shorter has no tempo
constexpr double loopMaxSeconds = 32;
constexpr int64_t maxLagFrames = 3307;                // 32 beats at 50 BPM: floor(60 x fps / 50 x 32)

// Tempo scoring weights.
constexpr double preferredBpm = 125;      // centre of the log-Gaussian preference
constexpr double preferenceOctaves = 0.7; // its width
constexpr double weight16 = 2;            // 16-pulse comb; the 4-pulse comb has weight 0 and is skipped
constexpr double weightBar = 1;           // bar comb
constexpr double weightLoop = 1;          // whole-number-of-bars bonus in loop mode

constexpr std::initializer_list<int> pulses16 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr std::initializer_list<int> pulsesBar = {4, 8, 12, 16};

// Autocorrelation read at fractional lags, linear between neighbours, 0
// outside; in loop mode lags wrap around the envelope's length.
class LagReader {
public:
    LagReader(const std::vector<double>& ac, bool loop, int64_t envLength, double limit)
        : m_ac(ac), m_loop(loop), m_n(static_cast<double>(envLength)), m_limit(limit)
    {
    }

    [[nodiscard]] double at(double x) const
    {
        if (m_loop)
            x = std::fmod(x, m_n);
        const double whole = std::trunc(x);
        if (!(whole >= 0 && whole + 1 < static_cast<double>(m_ac.size())))
            return 0;
        const auto i = static_cast<size_t>(whole);
        const double f = x - whole;
        return f * m_ac[i + 1] + (1 - f) * m_ac[i];
    }

    // Mean over the pulses below the lag limit of the best of three
    // neighbouring lags, so a beat a frame early or late still counts.
    [[nodiscard]] double comb(double lag, std::initializer_list<int> pulses) const
    {
        double sum = 0;
        int counted = 0;
        for (int k : pulses) {
            const double p = k * lag;
            if (!(p < m_limit))
                continue;
            sum += std::max({at(p - 1), at(p), at(p + 1)});
            ++counted;
        }
        return counted ? sum / counted : 0;
    }

    [[nodiscard]] double limit() const { return m_limit; }

private:
    const std::vector<double>& m_ac;
    bool m_loop;
    double m_n;
    double m_limit;
};

// Circular autocorrelation of the mean-removed envelope, normalised to 1 at
// lag 0; empty when the envelope does not vary.
std::vector<double> circularAutocorrelation(const std::vector<float>& env)
{
    const auto n = static_cast<int64_t>(env.size());
    float sum = 0;
    for (float e : env)
        sum += e;
    const float mean = sum / static_cast<float>(n);
    std::vector<float> z(env.size());
    float energy = 0;
    for (int64_t t = 0; t < n; ++t) {
        z[t] = env[t] - mean;
        energy += z[t] * z[t];
    }
    if (!(energy > 0))
        return {};
    std::vector<double> ac(env.size());
    for (int64_t i = 0; i < n; ++i) {
        float dot = 0;
        for (int64_t t = 0; t < n - i; ++t)
            dot += z[t] * z[t + i];
        for (int64_t t = n - i; t < n; ++t)
            dot += z[t] * z[t + i - n];
        ac[i] = dot / energy;
    }
    return ac;
}

double roundHalfAway(double x) { return std::round(x); }

} // namespace

std::vector<double> autocorrelation(std::span<const float> env, int64_t maxLag)
{
    const auto n = static_cast<int64_t>(env.size());
    const int64_t last = std::min(n - 1, maxLag);
    if (last < 0)
        return {};
    int64_t m = 1;
    while (m < 2 * n)
        m *= 2;

    // Zero-padded to at least 2n points, so the circular result is the linear one.
    FftwBuffer<float> signal(m);
    FftwBuffer<fftwf_complex> bins(m / 2 + 1);
    const FftwPlan forward = FftwPlan::forward(m, signal.data(), bins.data());
    const FftwPlan inverse = FftwPlan::inverse(m, bins.data(), signal.data());
    std::copy(env.begin(), env.end(), signal.data());
    forward.execute();
    for (int64_t k = 0; k <= m / 2; ++k) {
        const float re = bins[k][0];
        const float im = bins[k][1];
        bins[k][0] = re * re + im * im;
        bins[k][1] = 0;
    }
    inverse.execute();

    std::vector<double> a(static_cast<size_t>(last + 1), 0.0);
    const double r0 = signal[0];
    if (r0 > 0) {
        for (int64_t i = 0; i <= last; ++i) // unbiased: lag i overlaps only n - i frames
            a[i] = (signal[i] / r0) * static_cast<double>(n) / static_cast<double>(n - i);
    }
    return a;
}

double detectTempo(const OnsetEnvelope& onset, int64_t decodedSamples, double duration)
{
    const std::vector<float>& env = onset.env;
    const double fps = onset.fps;
    auto n = static_cast<int64_t>(env.size());
    if (n <= minFrames)
        return 0;

    // A clip under 32 s that was decoded (nearly) whole is treated as a loop.
    const double decodedSeconds = static_cast<double>(decodedSamples) / sampleRate;
    const bool loop = duration - 0.1 <= decodedSeconds && duration < loopMaxSeconds;

    std::vector<double> ac;
    double limit = 0;
    if (loop) {
        // The envelope is three frames shorter than the clip (its last frame
        // ends with the clip), so wrapping it as it is would shorten the loop's
        // period by 1024 - 256 samples and read a 7.5 s loop at 128 BPM as
        // 128.8. Padding it with quiet frames to the clip's length in hops
        // keeps the circle as long as the loop.
        std::vector<float> circle = env;
        circle.resize(static_cast<size_t>(std::max<int64_t>(n, std::llround(decodedSeconds * fps))), 0.0f);
        n = static_cast<int64_t>(circle.size());
        ac = circularAutocorrelation(circle);
        if (ac.empty())
            return 0;
        limit = static_cast<double>(2 * n);
    } else {
        ac = autocorrelation(env, std::min(n - 2, maxLagFrames));
        limit = static_cast<double>(static_cast<int64_t>(ac.size()) - 2);
    }
    const LagReader reader(ac, loop, n, limit);

    // Coarse search, 60 to 200 BPM in steps of 0.5; ties keep the slower tempo.
    double best = -std::numeric_limits<double>::infinity();
    double bestBpm = 0;
    for (double bpm = 60; bpm <= 200.0001; bpm += 0.5) {
        const double lag = 60 * fps / bpm; // envelope frames per beat
        const double s16 = reader.comb(lag, pulses16);
        const double sBar = reader.comb(lag, pulsesBar);
        double bonus = 0;
        if (loop) {
            const double bars = duration * bpm / 60 * 0.25;
            const double wholeBars = std::max(roundHalfAway(bars), 1.0);
            if (std::fabs(bars - wholeBars) * 4 < 0.12) { // within 0.12 beat of whole bars
                const auto b = static_cast<int64_t>(wholeBars);
                const bool powerOfTwo = b == 1 || b == 2 || b == 4 || b == 8 || b == 16 || b == 32;
                bonus = powerOfTwo ? 1 : 0.5;
            }
        }
        const double x = std::log2(bpm / preferredBpm) / preferenceOctaves;
        const double prior = std::exp(-0.5 * x * x);
        const double score = (1 + weightLoop * bonus) * prior * (weight16 * s16 + weightBar * sBar);
        if (score > best) {
            best = score;
            bestBpm = bpm;
        }
    }

    // Refinement in steps of 0.02 BPM within 1 BPM of the coarse winner.
    double best2 = -std::numeric_limits<double>::infinity();
    double bestBpm2 = bestBpm;
    for (double t = bestBpm - 1; t <= bestBpm + 1; t += 0.02) {
        const double lag = 60 * fps / t;
        auto pulses = static_cast<int64_t>(reader.limit() / lag);
        if (pulses < 5)
            pulses = 4;
        else if (pulses >= 64)
            pulses = 64;
        double sum = 0;
        for (int64_t i = 1; i <= pulses; ++i)
            sum += reader.at(static_cast<double>(i) * lag);
        const double mean = sum / static_cast<double>(pulses);
        if (mean > best2) {
            best2 = mean;
            bestBpm2 = t;
        }
    }

    if (loop) {
        // Snap to the tempo at which the clip holds a whole number of bars.
        const double snapped = std::max(roundHalfAway(duration * bestBpm2 / 240), 1.0) * 240 / duration;
        if (std::fabs(snapped - bestBpm2) < 0.6)
            return snapped;
    }
    return bestBpm2;
}

double detectTempo(std::span<const float> samples, double duration)
{
    return detectTempo(onsetEnvelope(samples), static_cast<int64_t>(samples.size()), duration);
}

} // namespace Engine

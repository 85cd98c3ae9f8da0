#include "engine/TempoDetection.h"

#include "engine/EngineConstants.h"
#include "engine/FftwPlan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

namespace Engine {

namespace {

constexpr double secondsPerMinute = 60;
constexpr double beatsPerBar = 4;

// Envelopes of minFrames or fewer have no tempo.
constexpr double minTempoSeconds = 1.2;
constexpr auto minFrames = static_cast<int64_t>(minTempoSeconds * envelopeRate);
static_assert(minFrames == 103);

// A track's autocorrelation is kept up to the lag of 32 beats at 50 BPM.
constexpr double slowestCombBpm = 50;
constexpr double combBeats = 32;
constexpr auto maxLagFrames = static_cast<int64_t>(secondsPerMinute * envelopeRate / slowestCombBpm * combBeats);
static_assert(maxLagFrames == 3307);

// A clip decoded to within this of its stated length counts as decoded whole.
constexpr double wholeClipMargin = 0.1; // seconds

// Tempo scoring weights.
constexpr double preferenceOctaves = 0.7; // width of the log-Gaussian preference around preferredBpm
constexpr double weight16 = 2;            // 16-pulse comb; the 4-pulse comb has weight 0 and is skipped
constexpr double weightBar = 1;           // bar comb
constexpr double weightLoop = 1;          // whole-number-of-bars bonus in loop mode

constexpr std::initializer_list<int> pulses16 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr std::initializer_list<int> pulsesBar = {4, 8, 12, 16};

// The loop bonus: a loop within 0.12 beat of a whole number of bars earns
// powerOfTwoBonus when that number is a power of two up to 32, otherwise
// otherBarsBonus.
constexpr double barBonusReachBeats = 0.12;
constexpr uint64_t maxPowerOfTwoBars = 32;
constexpr double powerOfTwoBonus = 1;
constexpr double otherBarsBonus = 0.5;

constexpr int64_t minRefinePulses = 4;  // refinement reads this many beats at least,
constexpr int64_t maxRefinePulses = 64; // and at most this many

constexpr int coarseSteps = static_cast<int>((maxBpm - minBpm) / coarseStep);
static_assert(coarseSteps == 280);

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

// 1 at preferredBpm, falling off as a Gaussian in octaves.
double preference(double bpm)
{
    const double x = std::log2(bpm / preferredBpm) / preferenceOctaves;
    return std::exp(-0.5 * x * x);
}

double loopBonus(double bpm, double duration)
{
    const double bars = duration * bpm / secondsPerMinute / beatsPerBar;
    const double wholeBars = std::max(roundHalfAway(bars), 1.0);
    if (!(std::fabs(bars - wholeBars) * beatsPerBar < barBonusReachBeats))
        return 0;
    const auto b = static_cast<uint64_t>(wholeBars);
    return b <= maxPowerOfTwoBars && std::has_single_bit(b) ? powerOfTwoBonus : otherBarsBonus;
}

// The envelope's autocorrelation as a loop: the envelope is three frames
// shorter than the clip (its last frame ends with the clip), so wrapping it as
// it is would shorten the loop's period by onsetFrameSize - onsetHop samples
// and read a 7.5 s loop at 128 BPM as 128.8. Padding it with quiet frames to
// the clip's length in hops keeps the circle as long as the loop. Nothing when
// the envelope does not vary.
std::optional<LagReader> loopLags(const OnsetEnvelope& onset, double decodedSeconds)
{
    std::vector<float> circle = onset.env;
    const auto n = static_cast<int64_t>(circle.size());
    circle.resize(static_cast<size_t>(std::max<int64_t>(n, std::llround(decodedSeconds * onset.fps))), 0.0f);
    std::vector<double> ac = circularAutocorrelation(circle);
    if (ac.empty())
        return std::nullopt;
    return LagReader::circular(std::move(ac));
}

LagReader trackLags(const OnsetEnvelope& onset)
{
    const auto n = static_cast<int64_t>(onset.env.size());
    return LagReader::linear(autocorrelation(onset.env, std::min(n - 2, maxLagFrames)));
}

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

double coarseTempo(const LagReader& lags, double fps, double duration)
{
    double best = -std::numeric_limits<double>::infinity();
    double bestBpm = 0;
    for (int step = 0; step <= coarseSteps; ++step) {
        const double bpm = minBpm + step * coarseStep;   // exact: coarseStep is a power of two
        const double lag = secondsPerMinute * fps / bpm; // envelope frames per beat
        const double bonus = lags.isCircular() ? loopBonus(bpm, duration) : 0;
        const double combs = weight16 * lags.comb(lag, pulses16) + weightBar * lags.comb(lag, pulsesBar);
        const double score = (1 + weightLoop * bonus) * preference(bpm) * combs;
        if (score > best) {
            best = score;
            bestBpm = bpm;
        }
    }
    return bestBpm;
}

double refineTempo(const LagReader& lags, double fps, double coarse)
{
    double best = -std::numeric_limits<double>::infinity();
    double bestBpm = coarse;
    // Candidates by repeated addition of refineStep, which binary cannot hold
    // exactly: the tempos found depend on the rounding of every step.
    for (double t = coarse - refineSpan; t <= coarse + refineSpan; t += refineStep) {
        const double lag = secondsPerMinute * fps / t;
        const int64_t pulses = std::clamp(static_cast<int64_t>(lags.limit() / lag), minRefinePulses, maxRefinePulses);
        double sum = 0;
        for (int64_t i = 1; i <= pulses; ++i)
            sum += lags.at(static_cast<double>(i) * lag);
        const double mean = sum / static_cast<double>(pulses);
        if (mean > best) {
            best = mean;
            bestBpm = t;
        }
    }
    return bestBpm;
}

double snapToWholeBars(double bpm, double duration)
{
    constexpr double barBpmSeconds = secondsPerMinute * beatsPerBar; // a bar lasts this / bpm seconds
    const double snapped = std::max(roundHalfAway(duration * bpm / barBpmSeconds), 1.0) * barBpmSeconds / duration;
    return std::fabs(snapped - bpm) < snapReach ? snapped : bpm;
}

double detectTempo(const OnsetEnvelope& onset, int64_t decodedSamples, double duration)
{
    if (static_cast<int64_t>(onset.env.size()) <= minFrames)
        return 0;

    // A clip under loopMaxSeconds that was decoded (nearly) whole is a loop.
    const double decodedSeconds = static_cast<double>(decodedSamples) / sampleRate;
    const bool loop = duration - wholeClipMargin <= decodedSeconds && duration < loopMaxSeconds;
    const std::optional<LagReader> lags = loop ? loopLags(onset, decodedSeconds) : trackLags(onset);
    if (!lags)
        return 0;

    const double bpm = refineTempo(*lags, onset.fps, coarseTempo(*lags, onset.fps, duration));
    return loop ? snapToWholeBars(bpm, duration) : bpm;
}

double detectTempo(std::span<const float> samples, double duration)
{
    return detectTempo(onsetEnvelope(samples), static_cast<int64_t>(samples.size()), duration);
}

} // namespace Engine

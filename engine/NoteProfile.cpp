#include "NoteProfile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Engine {

namespace {

constexpr int64_t frameSize = 16384;     // 0.743 s at 22050 Hz
constexpr int64_t hop = 4096;            // 0.186 s
constexpr int64_t lastBin = frameSize / 2 - 1;
constexpr double binHz = 22050.0 / 16384.0; // 1.3458251953125 Hz
constexpr int filterCount = 221;         // three per semitone, pitches 27 2/3 ... 101
constexpr double thirdDown = 0.980930087668915;  // 2^(-1/36)
constexpr double thirdUp = 1.0194406437021448;   // 2^(1/36)

// Raised-cosine filters in log frequency, one third of a semitone wide on
// either side of their centre, stored flat: filter i owns pairs
// [offsets[i], offsets[i + 1]).
struct FilterBank {
    std::vector<int32_t> bins;
    std::vector<float> weights;
    std::vector<int32_t> offsets;
};

FilterBank makeFilterBank()
{
    FilterBank fb;
    fb.offsets.reserve(filterCount + 1);
    fb.offsets.push_back(0);
    for (int i = 0; i < filterCount; ++i) {
        const double f = 440.0 * std::pow(2.0, ((i - 1) / 3.0 + 28 - 69) / 12.0);
        const int64_t lo = std::max<int64_t>(static_cast<int64_t>(std::floor(f * thirdDown / binHz)), 1);
        const int64_t hi = std::min<int64_t>(static_cast<int64_t>(std::floor(f * thirdUp / binHz)) + 1, lastBin);
        const size_t before = fb.bins.size();
        for (int64_t b = lo; b <= hi; ++b) {
            const double d = 36.0 * std::log2(static_cast<double>(b) * binHz / f); // thirds of a semitone
            if (std::fabs(d) < 1.0) {
                const double c = std::cos(d * std::numbers::pi * 0.5);
                fb.bins.push_back(static_cast<int32_t>(b));
                fb.weights.push_back(static_cast<float>(c * c));
            }
        }
        if (fb.bins.size() == before) {
            // Too narrow to hold a bin centre (low notes): take the nearest bin whole.
            fb.bins.push_back(static_cast<int32_t>(std::clamp<int64_t>(std::llround(f / binHz), 1, lastBin)));
            fb.weights.push_back(1.0f);
        }
        fb.offsets.push_back(static_cast<int32_t>(fb.bins.size()));
    }
    return fb;
}

const FilterBank& filterBank()
{
    static const FilterBank fb = makeFilterBank();
    return fb;
}

// 0 = a third of a semitone flat, 1 = in tune, 2 = a third sharp. The
// in-tune grid wins unless another one beats it by more than 15 %.
int tuningGrid(const std::vector<float>& filtered, int64_t frames)
{
    double t[3] = {0, 0, 0};
    for (int64_t m = 0; m < frames; ++m) {
        const float* s = filtered.data() + m * filterCount;
        for (int i = 61; i <= 219; ++i) { // centre pitches from 48 (C3) up
            if (s[i] > s[i - 1] && s[i] >= s[i + 1])
                t[i % 3] += std::log(1.0 + static_cast<double>(s[i]));
        }
    }
    int g = t[0] > 1.15 * t[1] ? 0 : 1;
    if (t[0] < t[2] && 1.15 * t[g] < t[2])
        g = 2;
    return g;
}

} // namespace

NoteProfileStage::NoteProfileStage()
    : m_window(frameSize, hop), m_spectrum(frameSize), m_mags(static_cast<size_t>(m_spectrum.half()))
{
}

void NoteProfileStage::reserve(int64_t samples)
{
    const int64_t frames = std::max<int64_t>(1, (samples - frameSize) / hop + 1);
    m_filtered.reserve(static_cast<size_t>(frames * filterCount));
}

void NoteProfileStage::add(std::span<const float> block)
{
    m_window.push(block, [this](std::span<const float> frame) { filterFrame(frame); });
}

void NoteProfileStage::filterFrame(std::span<const float> frame)
{
    const FilterBank& fb = filterBank();
    m_spectrum.magnitudes(frame, 0, m_mags);
    const size_t at = m_filtered.size();
    m_filtered.resize(at + filterCount);
    float* s = m_filtered.data() + at;
    for (int i = 0; i < filterCount; ++i) {
        float acc = 0.0f;
        for (int32_t p = fb.offsets[i]; p < fb.offsets[i + 1]; ++p)
            acc += fb.weights[p] * m_mags[fb.bins[p]];
        s[i] = acc;
    }
}

NoteProfile NoteProfileStage::finish()
{
    // A signal shorter than one frame still gives one, zero-padded.
    if (m_window.frameCount() == 0)
        filterFrame(m_window.rest());
    const auto frames = static_cast<int64_t>(m_filtered.size()) / filterCount;

    const int g = tuningGrid(m_filtered, frames);

    // Per frame: log-compressed notes on the chosen grid, and the part of each
    // note above the mean of the octave on either side, summed over time.
    NoteProfile acc{};
    std::array<double, noteCount> v{};
    for (int64_t m = 0; m < frames; ++m) {
        const float* s = m_filtered.data() + m * filterCount;
        for (int k = 0; k < noteCount; ++k)
            v[k] = std::log(1.0 + static_cast<double>(s[g + 3 * k]));
        for (int j = 0; j < noteCount; ++j) {
            const int lo = std::max(j - 12, 0);
            const int hi = std::min(j + 12, noteCount - 1);
            double sum = 0;
            for (int q = lo; q <= hi; ++q)
                sum += v[q];
            const double d = v[j] - sum / (hi - lo + 1);
            if (d > 0)
                acc[j] += d;
        }
    }
    return acc;
}

NoteProfile noteProfile(std::span<const float> samples)
{
    NoteProfileStage stage;
    stage.reserve(static_cast<int64_t>(samples.size()));
    stage.add(samples);
    return stage.finish();
}

PitchClassProfile pitchClassFold(const NoteProfile& profile)
{
    PitchClassProfile chroma{};
    for (int k = 8; k <= 55; ++k) { // MIDI 36 (C2) ... 83 (B5)
        // Note k - 19 (an octave and a fifth below) has its third harmonic on k.
        const double a = k >= 19 ? harmonicSuppression * profile[k - 19] : 0.0;
        chroma[(k + lowMidi) % 12] += std::max(profile[k] - a, 0.0);
    }
    return chroma;
}

} // namespace Engine

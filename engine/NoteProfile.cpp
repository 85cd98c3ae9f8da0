#include "engine/NoteProfile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Engine {

namespace {

constexpr int64_t lastBin = profileFrameSize / 2 - 1;
constexpr double binHz = sampleRate / profileFrameSize;
static_assert(binHz == 1.3458251953125);
constexpr double thirdDown = 0.980930087668915; // 2^(-1/36), a third of a semitone down
constexpr double thirdUp = 1.0194406437021448;  // 2^(1/36)
constexpr double a4Hz = 440;
constexpr int a4Midi = 69;
constexpr int c2Midi = 36;
constexpr int c3Midi = 48;
constexpr int b5Midi = 83;
constexpr int thirdHarmonicBelow = semitonesPerOctave + 7; // an octave and a fifth

// The tuning grid is chosen from the peaks of the filters centred on C3 and up
// (filter i is centred on pitch lowMidi + (i - 1) / filtersPerSemitone); the
// top filter has no upper neighbour to be a peak against.
constexpr int firstPeakFilter = filtersPerSemitone * (c3Midi - lowMidi) + 1;
constexpr int lastPeakFilter = filterCount - 2;
static_assert(firstPeakFilter == 61 && lastPeakFilter == 219);
constexpr double gridMargin = 1.15; // another grid must beat the in-tune one by 15 %

// The notes that fold onto pitch classes, as profile indices.
constexpr int firstFoldedNote = c2Midi - lowMidi;
constexpr int lastFoldedNote = b5Midi - lowMidi;
static_assert(firstFoldedNote == 8 && lastFoldedNote == 55);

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
        const double f = a4Hz
                         * std::pow(2.0, ((i - 1) / double{filtersPerSemitone} + lowMidi - a4Midi) / double{semitonesPerOctave});
        const int64_t lo = std::max<int64_t>(static_cast<int64_t>(std::floor(f * thirdDown / binHz)), 1);
        const int64_t hi = std::min<int64_t>(static_cast<int64_t>(std::floor(f * thirdUp / binHz)) + 1, lastBin);
        const size_t before = fb.bins.size();
        for (int64_t b = lo; b <= hi; ++b) {
            const double d = double{filtersPerSemitone * semitonesPerOctave}
                             * std::log2(static_cast<double>(b) * binHz / f); // thirds of a semitone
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
// in-tune grid wins unless another one beats it by more than gridMargin.
int tuningGrid(const std::vector<float>& filtered, int64_t frames)
{
    double t[filtersPerSemitone] = {0, 0, 0};
    for (int64_t m = 0; m < frames; ++m) {
        const float* s = filtered.data() + m * filterCount;
        for (int i = firstPeakFilter; i <= lastPeakFilter; ++i) {
            if (s[i] > s[i - 1] && s[i] >= s[i + 1])
                t[i % filtersPerSemitone] += std::log(1.0 + static_cast<double>(s[i]));
        }
    }
    int g = t[0] > gridMargin * t[1] ? 0 : 1;
    if (t[0] < t[2] && gridMargin * t[g] < t[2])
        g = 2;
    return g;
}

// A filter output below this counts as this much, so that silence gives equal
// logarithms rather than minus infinity.
constexpr double smallestNote = 1e-20;

// Equal logarithms (silence) can leave this much above their own mean.
constexpr double roundingResidue = 1e-9;

// How far note j stands above the mean of the octave on either side of it
// (itself included); 0 when it does not.
double aboveNeighbourhood(const NoteProfile& v, int j)
{
    const int lo = std::max(j - semitonesPerOctave, 0);
    const int hi = std::min(j + semitonesPerOctave, noteCount - 1);
    double sum = 0;
    for (int q = lo; q <= hi; ++q)
        sum += v[q];
    return std::max(v[j] - sum / (hi - lo + 1), 0.0);
}

// Geometric over arithmetic mean: 1 for a flat profile, 0 when a pitch class
// is missing altogether.
double flatness(const PitchClassProfile& chroma)
{
    double logSum = 0;
    double sum = 0;
    for (const double v : chroma) {
        if (v <= 0)
            return 0;
        logSum += std::log(v);
        sum += v;
    }
    const double n = static_cast<double>(chroma.size());
    return std::exp(logSum / n) / (sum / n);
}

// 1 minus the lower quartile of the flatnesses of the stretches that hold
// anything; 0 when none does.
double tonalityOf(std::vector<double>& flatnesses)
{
    if (flatnesses.empty())
        return 0;
    const auto quartile = flatnesses.begin() + static_cast<std::ptrdiff_t>(flatnesses.size() / 4);
    std::nth_element(flatnesses.begin(), quartile, flatnesses.end());
    return std::clamp(1.0 - *quartile, 0.0, 1.0);
}

} // namespace

NoteProfileStage::NoteProfileStage()
    : m_window(profileFrameSize, profileHop), m_spectrum(profileFrameSize), m_mags(static_cast<size_t>(m_spectrum.half()))
{
}

void NoteProfileStage::reserve(int64_t samples)
{
    const int64_t frames = std::max<int64_t>(1, (samples - profileFrameSize) / profileHop + 1);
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

SignalNotes NoteProfileStage::finish()
{
    // A signal shorter than one frame still gives one, zero-padded.
    if (m_window.frameCount() == 0)
        filterFrame(m_window.rest());
    const auto frames = static_cast<int64_t>(m_filtered.size()) / filterCount;

    const int g = tuningGrid(m_filtered, frames);

    // Per frame: log-compressed notes on the chosen grid, and the part of each
    // note above the mean of the octave on either side, summed over time. The
    // stretches judged for tonality take the same part of the notes' plain
    // logarithms instead, which no gain changes: under log(1 + x) quiet noise
    // is barely compressed and its chance peaks stand out as loud music's do.
    // The frames left over at the end join the last stretch: judged alone, a
    // few frames of noise can miss a pitch class and pass for a chord.
    NoteProfile acc{};
    NoteProfile stretch{};
    std::vector<double> flatnesses;
    flatnesses.reserve(static_cast<size_t>(frames / tonalityFrames + 1));
    NoteProfile compressed{};
    NoteProfile logs{};
    for (int64_t m = 0; m < frames; ++m) {
        const float* s = m_filtered.data() + m * filterCount;
        for (int k = 0; k < noteCount; ++k) {
            const double note = s[g + filtersPerSemitone * k];
            compressed[k] = std::log(1.0 + note);
            logs[k] = std::log(std::max(note, smallestNote));
        }
        for (int j = 0; j < noteCount; ++j) {
            acc[j] += aboveNeighbourhood(compressed, j);
            const double above = aboveNeighbourhood(logs, j);
            if (above > roundingResidue)
                stretch[j] += above;
        }
        const int64_t done = m + 1;
        if (done == frames || (done % tonalityFrames == 0 && frames - done >= tonalityFrames)) {
            const PitchClassProfile chroma = pitchClassFold(stretch);
            if (std::any_of(chroma.begin(), chroma.end(), [](double c) { return c > 0; }))
                flatnesses.push_back(flatness(chroma));
            stretch.fill(0);
        }
    }
    return {acc, tonalityOf(flatnesses)};
}

SignalNotes noteProfile(std::span<const float> samples)
{
    NoteProfileStage stage;
    stage.reserve(static_cast<int64_t>(samples.size()));
    stage.add(samples);
    return stage.finish();
}

PitchClassProfile pitchClassFold(const NoteProfile& profile)
{
    PitchClassProfile chroma{};
    for (int k = firstFoldedNote; k <= lastFoldedNote; ++k) {
        // Note k - thirdHarmonicBelow has its third harmonic on k.
        const double a = k >= thirdHarmonicBelow ? harmonicSuppression * profile[k - thirdHarmonicBelow] : 0.0;
        chroma[(k + lowMidi) % semitonesPerOctave] += std::max(profile[k] - a, 0.0);
    }
    return chroma;
}

} // namespace Engine

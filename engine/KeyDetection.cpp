/*
 * Finds the musical key of a signal by comparing its twelve pitch-class strengths with a major and
 * a minor template at each of twelve roots. Samples become notes, notes are folded into a
 * pitch-class profile, and the profile is scored against 24 keys; the two best scores give the
 * key, the alternative and the strength. The only shared state is the two templates, built on
 * first use and constant afterwards.
 */
#include "engine/KeyDetection.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Krumhansl-Kessler probe-tone ratings and Temperley's corpus profiles, root first.
constexpr std::array<double, 12> kkMajor = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr std::array<double, 12> kkMinor = {6.33, 2.68, 3.52, 5.38, 2.6, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
constexpr std::array<double, 12> tMajor = {0.748, 0.06, 0.488, 0.082, 0.67, 0.46, 0.096, 0.715, 0.104, 0.366, 0.057, 0.4};
constexpr std::array<double, 12> tMinor = {0.712, 0.084, 0.474, 0.618, 0.049, 0.46, 0.105, 0.747, 0.404, 0.067, 0.133, 0.33};

// Each source divided by its own maximum (Temperley minor peaks on the fifth).
std::array<double, 12> sumOfNormalised(const std::array<double, 12>& a, const std::array<double, 12>& b)
{
    // Unscaled, the first source with values up to 6.35 would swamp the second, which stays below
    // 0.75. The minor root becomes 1 + 0.712 / 0.747, about 1.95, and its fifth 0.75 + 1 = 1.75.
    const double aMax = *std::max_element(a.begin(), a.end());
    const double bMax = *std::max_element(b.begin(), b.end());
    std::array<double, 12> out{};
    for (int j = 0; j < 12; ++j)
        out[j] = a[j] / aMax + b[j] / bMax;
    return out;
}

struct Candidate {
    double score;
    Key key;
};

} // namespace

const std::array<double, 12>& majorProfile()
{
    static const std::array<double, 12> profile = sumOfNormalised(kkMajor, tMajor);
    return profile;
}

const std::array<double, 12>& minorProfile()
{
    static const std::array<double, 12> profile = sumOfNormalised(kkMinor, tMinor);
    return profile;
}

double pearson(std::span<const double> x, std::span<const double> y)
{
    // Only x's length is read, so y must hold at least as many values.
    const size_t n = x.size();
    if (n == 0)
        return 0;
    double sx = 0, sy = 0;
    for (size_t i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
    }
    const double mx = sx / static_cast<double>(n);
    const double my = sy / static_cast<double>(n);
    double num = 0, dx = 0, dy = 0;
    for (size_t i = 0; i < n; ++i) {
        const double a = x[i] - mx;
        const double b = y[i] - my;
        num += a * b;
        dx += a * a;
        dy += b * b;
    }
    // A NaN in either input fails this test too and gives 0, so the sort in keyFromChroma compares
    // real numbers.
    if (dx > 0 && dy > 0)
        return num / std::sqrt(dx * dy);
    return 0;
}

KeyEstimate keyFromChroma(const PitchClassProfile& chroma)
{
    // 24 candidates in the order C major, C minor, C# major, ... B minor.
    std::array<Candidate, 24> candidates{};
    std::array<double, 12> rot{};
    // Rotation puts the tested root at index 0, as in the templates: for r = 9, rot[3] is
    // chroma[0].
    for (int r = 0; r < 12; ++r) {
        for (int j = 0; j < 12; ++j)
            rot[j] = chroma[(r + j) % 12];
        candidates[2 * r] = {pearson(rot, majorProfile()), {r, Mode::major}};
        candidates[2 * r + 1] = {pearson(rot, minorProfile()) + minorBias, {r, Mode::minor}};
    }
    // Equal scores keep the order above: lower root first, major before minor.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    const Candidate& best = candidates[0];
    const Candidate& second = candidates[1];
    // A best score of 0.8 against 0.75 gives 0.4 + 0.3 = 0.7. An all-zero profile leaves the minor
    // keys tied at 0.09, so C minor wins by order with strength 0.045.
    const double strength = std::max(std::min(0.5 * best.score + 6.0 * (best.score - second.score), 1.0), 0.0);
    return {best.key, strength, second.key};
}

KeyEstimate keyOf(const SignalNotes& notes)
{
    KeyEstimate estimate = keyFromChroma(pitchClassFold(notes.profile));
    estimate.tonality = notes.tonality;
    return estimate;
}

KeyEstimate detectKey(std::span<const float> samples)
{
    return keyOf(noteProfile(samples));
}

} // namespace Engine

#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Deterministic test signals at the analysis rate of 22050 Hz.
namespace Signals {

inline constexpr double rate = 22050;

inline std::vector<float> sine(double hz, double seconds, double amplitude = 0.5)
{
    std::vector<float> x(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return x;
}

inline double midiHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Chords of sines, one after another, each `seconds` long.
inline std::vector<float> chords(const std::vector<std::vector<int>>& progression, double seconds)
{
    std::vector<float> x;
    for (const auto& chord : progression) {
        const size_t start = x.size();
        x.resize(start + static_cast<size_t>(seconds * rate), 0.0f);
        for (int note : chord) {
            for (size_t i = start; i < x.size(); ++i)
                x[i] += static_cast<float>(0.2 * std::sin(2 * std::numbers::pi * midiHz(note) * static_cast<double>(i - start) / rate));
        }
    }
    return x;
}

// The next value of a linear congruential generator, uniform in [-1, 1).
inline double nextWhite(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2 - 1;
}

// Short decaying noise bursts on every beat, a stand-in for a drum loop.
inline std::vector<float> clicks(double bpm, double seconds)
{
    std::vector<float> x(static_cast<size_t>(seconds * rate), 0.0f);
    uint32_t noise = 12345;
    const double period = 60.0 / bpm * rate;
    for (double beat = 0; beat < static_cast<double>(x.size()); beat += period) {
        const auto start = static_cast<size_t>(std::llround(beat));
        for (size_t i = 0; i < 1500 && start + i < x.size(); ++i)
            x[start + i] = static_cast<float>(0.8 * nextWhite(noise) * std::exp(-static_cast<double>(i) / 300.0));
    }
    return x;
}

// White noise, uniform in [-amplitude, amplitude), the same for the same seed.
inline std::vector<float> noise(double seconds, double amplitude, uint32_t seed)
{
    std::vector<float> x(static_cast<size_t>(seconds * rate));
    for (float& v : x)
        v = static_cast<float>(amplitude * nextWhite(seed));
    return x;
}

// The sum of two signals, as long as the longer one.
inline std::vector<float> mix(std::vector<float> a, const std::vector<float>& b)
{
    a.resize(std::max(a.size(), b.size()), 0.0f);
    for (size_t i = 0; i < b.size(); ++i)
        a[i] += b[i];
    return a;
}

} // namespace Signals

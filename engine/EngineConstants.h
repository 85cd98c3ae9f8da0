#pragma once

#include <cstdint>

namespace Engine {

inline constexpr double sampleRate = 22050; // analysis signal, samples per second
inline constexpr double maxSeconds = 600;   // longest stretch of a file that is decoded
inline constexpr auto maxSamples = static_cast<int64_t>(maxSeconds * sampleRate);
static_assert(maxSamples == 13'230'000);
inline constexpr double minSeconds = 1.5; // a signal this long or shorter is too short to analyse
inline constexpr auto minSamples = static_cast<int64_t>(minSeconds * sampleRate) + 1;
static_assert(minSamples == 33'076);
inline constexpr int semitonesPerOctave = 12;
inline constexpr int lowMidi = 28;   // E1, lowest note of the note profile
inline constexpr int highMidi = 100; // E7, highest note
inline constexpr int noteCount = highMidi - lowMidi + 1;
static_assert(noteCount == 73);
inline constexpr double minorBias = 0.09;          // added to every minor-key score
inline constexpr double harmonicSuppression = 0.2; // third-harmonic share removed in the fold

} // namespace Engine

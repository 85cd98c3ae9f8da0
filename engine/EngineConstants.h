#pragma once

#include <cstdint>

namespace Engine {

inline constexpr double sampleRate = 22050;   // analysis signal, samples per second
inline constexpr double maxSeconds = 600;     // longest stretch of a file that is decoded
inline constexpr int64_t maxSamples = 13'230'000; // maxSeconds x sampleRate
inline constexpr int64_t minSamples = 33'076; // fewer (1.5 s) is too short to analyse
inline constexpr int lowMidi = 28;            // E1, lowest note of the note profile
inline constexpr int highMidi = 100;          // E7, highest note
inline constexpr int noteCount = highMidi - lowMidi + 1; // 73
inline constexpr double minorBias = 0.09;     // added to every minor-key score
inline constexpr double harmonicSuppression = 0.2; // third-harmonic share removed in the fold

} // namespace Engine

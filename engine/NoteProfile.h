#pragma once

#include "EngineConstants.h"

#include <array>
#include <span>

namespace Engine {

using NoteProfile = std::array<double, noteCount>;  // index k <-> MIDI note 28 + k
using PitchClassProfile = std::array<double, 12>;   // index = pitch class, 0 = C

// Tuned 73-note profile of the whole signal: frames of 16384 samples (0.743 s)
// every 4096 (0.186 s), a log-frequency filter bank of three filters per
// semitone, the best of three tuning grids, log compression, the part of each
// note above its octave-wide neighbourhood, summed over time.
NoteProfile noteProfile(std::span<const float> samples);

// Folds notes 36...83 (C2...B5) onto pitch classes after removing
// harmonicSuppression of the note 19 semitones below (its third harmonic).
PitchClassProfile pitchClassFold(const NoteProfile& profile);

} // namespace Engine

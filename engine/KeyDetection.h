#pragma once

#include "engine/NoteProfile.h"
#include "notation/Key.h"

#include <array>
#include <span>

namespace Engine {

struct KeyEstimate {
    Key key;
    double strength = 0; // 0...1
    Key alt;
    double tonality = 0; // 0...1, SignalNotes'
};

// Key templates, index 0 = root: the Krumhansl-Kessler and Temperley profiles,
// each divided by its own maximum, summed. Built once.
const std::array<double, 12>& majorProfile();
const std::array<double, 12>& minorProfile();

// Pearson correlation; 0 when either side has no variance or both are empty.
double pearson(std::span<const double> x, std::span<const double> y);

// Best and runner-up of the 24 keys for a pitch-class profile (tonality 0).
KeyEstimate keyFromChroma(const PitchClassProfile& chroma);

// The key of a signal's notes: fold, keyFromChroma, and their tonality.
KeyEstimate keyOf(const SignalNotes& notes);

// noteProfile, keyOf.
KeyEstimate detectKey(std::span<const float> samples);

} // namespace Engine

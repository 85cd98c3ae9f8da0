#pragma once

#include "EngineConstants.h"
#include "FrameWindow.h"
#include "Spectrum.h"

#include <array>
#include <span>
#include <vector>

namespace Engine {

using NoteProfile = std::array<double, noteCount>;  // index k <-> MIDI note 28 + k
using PitchClassProfile = std::array<double, 12>;   // index = pitch class, 0 = C

// Tuned 73-note profile of a signal: frames of 16384 samples (0.743 s) every
// 4096 (0.186 s), a log-frequency filter bank of three filters per semitone,
// the best of three tuning grids, log compression, the part of each note
// above its octave-wide neighbourhood, summed over time.
//
// Takes the signal in blocks as it is decoded and keeps only the frame being
// filled and each frame's 221 filter outputs (the tuning grid can only be
// chosen once the last frame is in): 2.9 MB for 600 s. A signal shorter than
// one frame gives one zero-padded frame. Owns its FFT plan; not copyable.
class NoteProfileStage {
public:
    NoteProfileStage();

    // Room for the filter outputs of a signal of about this many samples.
    void reserve(int64_t samples);
    void add(std::span<const float> block);
    // The profile of everything added; call once, at the end of the signal.
    NoteProfile finish();

private:
    void filterFrame(std::span<const float> frame);

    FrameWindow m_window;
    Spectrum m_spectrum;
    std::vector<float> m_mags;
    std::vector<float> m_filtered; // frames x 221, frame after frame
};

// The profile of a whole signal held in memory, through NoteProfileStage.
NoteProfile noteProfile(std::span<const float> samples);

// Folds notes 36...83 (C2...B5) onto pitch classes after removing
// harmonicSuppression of the note 19 semitones below (its third harmonic).
PitchClassProfile pitchClassFold(const NoteProfile& profile);

} // namespace Engine

#pragma once

#include "engine/EngineConstants.h"
#include "engine/FrameWindow.h"
#include "engine/Spectrum.h"

#include <array>
#include <span>
#include <vector>

namespace Engine {

inline constexpr int64_t profileFrameSize = 16384; // 0.743 s
inline constexpr int64_t profileHop = 4096;        // 0.186 s
inline constexpr int filtersPerSemitone = 3;       // one per tuning grid
// One filter per grid step from a third of a semitone below lowMidi to highMidi
// and one more above, so that every note's filter has two neighbours.
inline constexpr int filterCount = filtersPerSemitone * noteCount + 2;
static_assert(filterCount == 221);

using NoteProfile = std::array<double, noteCount>; // index k <-> MIDI note lowMidi + k
using PitchClassProfile = std::array<double, 12>;  // index = pitch class, 0 = C

// Frames of one stretch whose tonality is judged on its own: 11 hops, 2.0 s
// (the last stretch takes the frames left over, up to twice as many).
// Short enough that a chord is held through most of one; long enough that
// noise averages out within it.
inline constexpr int64_t tonalityFrames = 11;

// What a signal's notes say: their profile, and how tonal the signal is.
// Tonality is 1 minus the lower quartile, over stretches of tonalityFrames
// frames, of the spectral flatness (geometric over arithmetic mean) of each
// stretch's pitch-class profile. Music keeps a few pitch classes above the
// rest for seconds at a time; noise spreads evenly over all twelve; silence
// has no stretch to judge and gives 0. The quartile, not the median, so that
// a dance track whose drums play alone for its first and last minutes still
// counts as tonal.
struct SignalNotes {
    NoteProfile profile{};
    double tonality = 0; // 0...1

    friend bool operator==(const SignalNotes&, const SignalNotes&) = default;
};

// Tuned profile of noteCount notes of a signal: frames of profileFrameSize
// samples every profileHop, a log-frequency filter bank of filtersPerSemitone
// filters per semitone, the best of the tuning grids, log compression, the
// part of each note above its octave-wide neighbourhood, summed over time;
// and the signal's tonality from the same frames.
//
// Takes the signal in blocks as it is decoded and keeps only the frame being
// filled and each frame's filterCount outputs (the tuning grid can only be
// chosen once the last frame is in): 2.9 MB for maxSeconds. A signal shorter
// than one frame gives one zero-padded frame. Owns its FFT plan; not copyable.
class NoteProfileStage {
public:
    NoteProfileStage();

    // Room for the filter outputs of a signal of about this many samples.
    void reserve(int64_t samples);
    void add(std::span<const float> block);
    // The notes of everything added; call once, at the end of the signal.
    SignalNotes finish();

private:
    void filterFrame(std::span<const float> frame);

    FrameWindow m_window;
    Spectrum m_spectrum;
    std::vector<float> m_mags;
    std::vector<float> m_filtered; // frames x filterCount, frame after frame
};

// The notes of a whole signal held in memory, through NoteProfileStage.
SignalNotes noteProfile(std::span<const float> samples);

// Folds MIDI notes 36...83 (C2...B5) onto pitch classes after removing
// harmonicSuppression of the note an octave and a fifth below (its third
// harmonic).
PitchClassProfile pitchClassFold(const NoteProfile& profile);

} // namespace Engine

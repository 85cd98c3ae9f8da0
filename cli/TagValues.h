#pragma once

#include "engine/TrackAnalysis.h"

#include <optional>
#include <string>
#include <string_view>

// What --write-tags puts into a file's tags for one analysis: plain texts,
// the same for every tag format.
namespace TagValues {

enum class KeyFormat {
    standard, // the key's name ("Am", "F#m", "Bb")
    wheel,    // its code on the key wheel ("8A")
    both,     // the name in the key field, the code in the comment
};

struct Wanted {
    std::optional<std::string> key;          // none when the file holds no tonal content
    std::optional<std::string> bpm;          // whole number; none when no tempo was found
    std::optional<std::string> wheelComment; // only with KeyFormat::both
};

// Below this tonality a file holds no tonal content and gets no key. Measured
// on files made for it: digital silence 0; white, pink, brown, blue, violet
// and velvet noise of 3 to 300 s, from FLAC, MP3 and Opus, and full-range
// noise bursts on every beat, 0.129 at most; the least tonal music, a dance
// track whose drums play alone for four of its five minutes, 0.17, chords
// under noise 8 dB louder 0.165 to 0.19, and 104 recorded tracks (orchestral,
// chiptune, electronic) 0.236 and up. Noise under three seconds (a one-shot)
// is judged on too few frames and may still pass for music.
// bench/tonality_spread.sh measures both sides again.
inline constexpr double minTonality = 0.15;

Wanted from(const TrackAnalysis& analysis, KeyFormat format);

// A comment that is one of the 24 wheel codes and nothing else was put there
// by a key writer (this one or another), so it may be replaced; any other
// non-empty comment is the user's.
bool isWheelCode(std::string_view text);

} // namespace TagValues

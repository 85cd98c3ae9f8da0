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

// Below this key strength a file holds no tonal content and gets no key.
// Digital silence leaves every key tied at half the minor keys' bias, 0.045;
// the weakest musical signal measured, a lone tritone, gives 0.23. Noise
// cannot be told from music by the strength (pink noise reaches 1.0), so it
// keeps the key it was given.
inline constexpr double minTonalStrength = 0.1;

Wanted from(const TrackAnalysis& analysis, KeyFormat format);

// A comment that is one of the 24 wheel codes and nothing else was put there
// by a key writer (this one or another), so it may be replaced; any other
// non-empty comment is the user's.
bool isWheelCode(std::string_view text);

} // namespace TagValues

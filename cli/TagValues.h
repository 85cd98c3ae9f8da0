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
    std::string key;
    std::optional<std::string> bpm;          // whole number; none when no tempo was found
    std::optional<std::string> wheelComment; // only with KeyFormat::both
};

Wanted from(const TrackAnalysis& analysis, KeyFormat format);

// A comment that is one of the 24 wheel codes and nothing else was put there
// by a key writer (this one or another), so it may be replaced; any other
// non-empty comment is the user's.
bool isWheelCode(std::string_view text);

} // namespace TagValues

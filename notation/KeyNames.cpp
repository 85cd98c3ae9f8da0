#include "notation/KeyNames.h"

#include "notation/KeyWheel.h"

#include <array>

namespace KeyNames {

namespace {

constexpr std::array<const char*, 12> sharps = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr std::array<const char*, 12> flats = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
// Where the text must stay plain ASCII (CSV, clipboard); the same as sharps.
constexpr const std::array<const char*, 12>& ascii = sharps;

// Each key in the spelling with fewer accidentals (Db major: five flats, not
// C#'s seven); the two ties at six, F#/Gb and Ebm/D#m, as DJ programs write them.
constexpr std::array<const char*, 12> majorTagNames = {"C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
constexpr std::array<const char*, 12> minorTagNames = {"Cm", "C#m", "Dm", "Ebm", "Em", "Fm",
                                                       "F#m", "Gm", "G#m", "Am", "Bbm", "Bm"};

const char* modeName(Mode mode) { return mode == Mode::minor ? " minor" : " major"; }
const char* minorSuffix(Mode mode) { return mode == Mode::minor ? "m" : ""; }

} // namespace

std::string wheelCode(Key key)
{
    const KeyWheel::Position w = KeyWheel::position(key);
    return std::to_string(w.number) + w.letter;
}

std::string shortName(Key key) { return std::string(sharps[key.pitchClass]) + minorSuffix(key.mode); }

std::string longName(Key key) { return std::string(sharps[key.pitchClass]) + modeName(key.mode); }

std::optional<std::string> enharmonic(Key key)
{
    if (std::string_view(sharps[key.pitchClass]) == flats[key.pitchClass])
        return std::nullopt;
    return std::string(flats[key.pitchClass]) + modeName(key.mode);
}

std::string asciiShort(Key key) { return std::string(ascii[key.pitchClass]) + minorSuffix(key.mode); }

std::string tagName(Key key)
{
    return key.mode == Mode::minor ? minorTagNames[key.pitchClass] : majorTagNames[key.pitchClass];
}

} // namespace KeyNames

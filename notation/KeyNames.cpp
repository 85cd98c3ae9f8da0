#include "KeyNames.h"

#include <array>

namespace KeyNames {

namespace {

constexpr std::array<const char*, 12> sharps = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr std::array<const char*, 12> flats = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
// Where the text must stay plain ASCII (CSV, clipboard); the same as sharps.
constexpr const std::array<const char*, 12>& ascii = sharps;

const char* mode(bool minor) { return minor ? " minor" : " major"; }

} // namespace

WheelPosition wheel(int pc, bool minor)
{
    // A minor key sits where its relative major (9 semitones up) sits.
    const int p = minor ? pc - 9 : pc;
    const int fifths = ((p * 7) % 12 + 12) % 12; // place on the circle of fifths from C
    return {(fifths + 7) % 12 + 1, minor ? 'A' : 'B'};
}

std::string wheelCode(int pc, bool minor)
{
    const WheelPosition w = wheel(pc, minor);
    return std::to_string(w.number) + w.letter;
}

std::string shortName(int pc, bool minor) { return std::string(sharps[pc]) + (minor ? "m" : ""); }

std::string longName(int pc, bool minor) { return std::string(sharps[pc]) + mode(minor); }

std::optional<std::string> enharmonic(int pc, bool minor)
{
    if (std::string_view(sharps[pc]) == flats[pc])
        return std::nullopt;
    return std::string(flats[pc]) + mode(minor);
}

std::string asciiShort(int pc, bool minor) { return std::string(ascii[pc]) + (minor ? "m" : ""); }

int fromWheel(int number, bool minor) { return ((minor ? 9 : 0) + ((number + 4) % 12) * 7) % 12; }

} // namespace KeyNames

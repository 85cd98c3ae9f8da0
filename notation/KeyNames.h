#pragma once

#include <optional>
#include <string>

// Texts of a key (pitch class 0-11 plus a minor flag) and its place on the
// twelve-position key wheel, where neighbours are a fifth apart, "A" is the
// minor ring, "B" the major ring, and relative keys share a number (C major
// 8B, A minor 8A). A pitch class outside 0-11 is a caller's error.
namespace KeyNames {

struct WheelPosition {
    int number = 0; // 1-12
    char letter = 'B';
    friend bool operator==(const WheelPosition&, const WheelPosition&) = default;
};

WheelPosition wheel(int pc, bool minor);
std::string wheelCode(int pc, bool minor);                // "8B", "12A"
std::string shortName(int pc, bool minor);                // "C#m", "F"
std::string longName(int pc, bool minor);                 // "C# minor"
std::optional<std::string> enharmonic(int pc, bool minor); // "Db minor"; none for naturals
std::string asciiShort(int pc, bool minor);               // plain ASCII for CSV and clipboard
int fromWheel(int number, bool minor);                    // inverse of wheel for 1-12

} // namespace KeyNames

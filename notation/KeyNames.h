#pragma once

#include "notation/Key.h"

#include <optional>
#include <string>

// Texts of a key: its name in sharps or flats and its code on the key wheel.
// A pitch class outside 0-11 is a caller's error.
namespace KeyNames {

std::string wheelCode(Key key);                 // "8B", "12A"
std::string shortName(Key key);                 // "C#m", "F"
std::string longName(Key key);                  // "C# minor"
std::optional<std::string> enharmonic(Key key); // "Db minor"; none for naturals
std::string asciiShort(Key key);                // plain ASCII for CSV and clipboard
// The spelling DJ programs write in a file's key tag (ID3 TKEY, Vorbis
// INITIALKEY): sharp or flat, whichever needs fewer accidentals ("F#m",
// "Bb", "Ebm"). ASCII.
std::string tagName(Key key);

} // namespace KeyNames

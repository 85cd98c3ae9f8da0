/*
 * Checks the texts KeyNames gives for a key against a table with one row for each pitch class and
 * mode. The single test walks the table and compares the texts row by row, with the long name as
 * trace, so a failure says which key is wrong.
 */
#include "notation/KeyNames.h"

#include <gtest/gtest.h>

namespace {

// The number in `key` counts semitones above C, 0 to 11. The sharp spelling leads in both names,
// and a flat one appears only as the enharmonic: {1, major} is "C#", with "Db major" as its other
// name.
struct KeyRow {
    Key key;
    const char* shortName;
    const char* longName;
    const char* enharmonic; // nullptr: none
    // A stands for minor and B for major. A fifth up adds one and wraps after 12: C is 8B, G is
    // 9B, E is 12B and B is 1B.
    const char* wheelCode;
    const char* tagName;
};

// All 24 keys. Wheel numbers walk the circle of fifths with C major and
// A minor on 8; relative keys share a number. Tag names take the spelling
// with fewer sharps or flats (Db major: five flats against C#'s seven).
const KeyRow keys[] = {
    {{0, Mode::major}, "C", "C major", nullptr, "8B", "C"},
    {{0, Mode::minor}, "Cm", "C minor", nullptr, "5A", "Cm"},
    {{1, Mode::major}, "C#", "C# major", "Db major", "3B", "Db"},
    {{1, Mode::minor}, "C#m", "C# minor", "Db minor", "12A", "C#m"},
    {{2, Mode::major}, "D", "D major", nullptr, "10B", "D"},
    {{2, Mode::minor}, "Dm", "D minor", nullptr, "7A", "Dm"},
    {{3, Mode::major}, "D#", "D# major", "Eb major", "5B", "Eb"},
    {{3, Mode::minor}, "D#m", "D# minor", "Eb minor", "2A", "Ebm"},
    {{4, Mode::major}, "E", "E major", nullptr, "12B", "E"},
    {{4, Mode::minor}, "Em", "E minor", nullptr, "9A", "Em"},
    {{5, Mode::major}, "F", "F major", nullptr, "7B", "F"},
    {{5, Mode::minor}, "Fm", "F minor", nullptr, "4A", "Fm"},
    {{6, Mode::major}, "F#", "F# major", "Gb major", "2B", "F#"},
    {{6, Mode::minor}, "F#m", "F# minor", "Gb minor", "11A", "F#m"},
    {{7, Mode::major}, "G", "G major", nullptr, "9B", "G"},
    {{7, Mode::minor}, "Gm", "G minor", nullptr, "6A", "Gm"},
    {{8, Mode::major}, "G#", "G# major", "Ab major", "4B", "Ab"},
    {{8, Mode::minor}, "G#m", "G# minor", "Ab minor", "1A", "G#m"},
    {{9, Mode::major}, "A", "A major", nullptr, "11B", "A"},
    {{9, Mode::minor}, "Am", "A minor", nullptr, "8A", "Am"},
    {{10, Mode::major}, "A#", "A# major", "Bb major", "6B", "Bb"},
    {{10, Mode::minor}, "A#m", "A# minor", "Bb minor", "3A", "Bbm"},
    {{11, Mode::major}, "B", "B major", nullptr, "1B", "B"},
    {{11, Mode::minor}, "Bm", "B minor", nullptr, "10A", "Bm"},
};

TEST(KeyNames, AllKeysHaveTheirTexts)
{
    for (const KeyRow& k : keys) {
        SCOPED_TRACE(k.longName);
        EXPECT_EQ(KeyNames::shortName(k.key), k.shortName);
        EXPECT_EQ(KeyNames::asciiShort(k.key), k.shortName);
        EXPECT_EQ(KeyNames::longName(k.key), k.longName);
        EXPECT_EQ(KeyNames::wheelCode(k.key), k.wheelCode);
        EXPECT_EQ(KeyNames::tagName(k.key), k.tagName);
        const auto enh = KeyNames::enharmonic(k.key);
        // A null pointer must not reach the std::string constructor, so rows without a second name
        // are checked for an empty optional instead.
        if (k.enharmonic)
            EXPECT_EQ(enh, std::optional<std::string>(k.enharmonic));
        else
            EXPECT_FALSE(enh.has_value());
    }
}

} // namespace

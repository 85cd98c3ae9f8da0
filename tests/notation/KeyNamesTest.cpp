#include "KeyNames.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct KeyRow {
    int pc;
    bool minor;
    const char* shortName;
    const char* longName;
    const char* enharmonic; // nullptr: none
    const char* wheelCode;
};

// All 24 keys. Wheel numbers walk the circle of fifths with C major and
// A minor on 8; relative keys share a number.
const KeyRow keys[] = {
    {0, false, "C", "C major", nullptr, "8B"},        {0, true, "Cm", "C minor", nullptr, "5A"},
    {1, false, "C#", "C# major", "Db major", "3B"},   {1, true, "C#m", "C# minor", "Db minor", "12A"},
    {2, false, "D", "D major", nullptr, "10B"},       {2, true, "Dm", "D minor", nullptr, "7A"},
    {3, false, "D#", "D# major", "Eb major", "5B"},   {3, true, "D#m", "D# minor", "Eb minor", "2A"},
    {4, false, "E", "E major", nullptr, "12B"},       {4, true, "Em", "E minor", nullptr, "9A"},
    {5, false, "F", "F major", nullptr, "7B"},        {5, true, "Fm", "F minor", nullptr, "4A"},
    {6, false, "F#", "F# major", "Gb major", "2B"},   {6, true, "F#m", "F# minor", "Gb minor", "11A"},
    {7, false, "G", "G major", nullptr, "9B"},        {7, true, "Gm", "G minor", nullptr, "6A"},
    {8, false, "G#", "G# major", "Ab major", "4B"},   {8, true, "G#m", "G# minor", "Ab minor", "1A"},
    {9, false, "A", "A major", nullptr, "11B"},       {9, true, "Am", "A minor", nullptr, "8A"},
    {10, false, "A#", "A# major", "Bb major", "6B"},  {10, true, "A#m", "A# minor", "Bb minor", "3A"},
    {11, false, "B", "B major", nullptr, "1B"},       {11, true, "Bm", "B minor", nullptr, "10A"},
};

TEST(KeyNames, AllKeysHaveTheirTexts)
{
    for (const KeyRow& k : keys) {
        SCOPED_TRACE(k.longName);
        EXPECT_EQ(KeyNames::shortName(k.pc, k.minor), k.shortName);
        EXPECT_EQ(KeyNames::asciiShort(k.pc, k.minor), k.shortName);
        EXPECT_EQ(KeyNames::longName(k.pc, k.minor), k.longName);
        EXPECT_EQ(KeyNames::wheelCode(k.pc, k.minor), k.wheelCode);
        const auto enh = KeyNames::enharmonic(k.pc, k.minor);
        if (k.enharmonic)
            EXPECT_EQ(enh, std::optional<std::string>(k.enharmonic));
        else
            EXPECT_FALSE(enh.has_value());
    }
}

TEST(KeyNames, WheelPositionsAndTheirInverse)
{
    EXPECT_EQ(KeyNames::wheel(0, false), (KeyNames::WheelPosition{8, 'B'}));
    EXPECT_EQ(KeyNames::wheel(9, true), (KeyNames::WheelPosition{8, 'A'}));

    std::set<std::string> codes;
    for (int number = 1; number <= 12; ++number) {
        for (bool minor : {false, true}) {
            const int pc = KeyNames::fromWheel(number, minor);
            ASSERT_GE(pc, 0);
            ASSERT_LT(pc, 12);
            EXPECT_EQ(KeyNames::wheelCode(pc, minor), std::to_string(number) + (minor ? "A" : "B"));
            codes.insert(KeyNames::wheelCode(pc, minor));
        }
    }
    EXPECT_EQ(codes.size(), 24u);
    // Numbers outside 1-12 wrap: 0 acts as 12, 13 as 1.
    EXPECT_EQ(KeyNames::fromWheel(0, true), KeyNames::fromWheel(12, true));
    EXPECT_EQ(KeyNames::fromWheel(13, false), KeyNames::fromWheel(1, false));
}

} // namespace

/*
 * Checks the wheel's mapping between keys and numbered positions, and which keys count as
 * compatible. Positions are turned into keys with keyAt and back into text with wheelCode, so the
 * two directions check each other. The compatibility tests then use the same codes to name the
 * expected neighbours.
 */
#include "notation/KeyNames.h"
#include "notation/KeyWheel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// All 24 keys, the twelve majors first and then the twelve minors.
std::vector<Key> allKeys()
{
    std::vector<Key> keys;
    for (Mode mode : {Mode::major, Mode::minor})
        for (int pc = 0; pc < 12; ++pc)
            keys.push_back({pc, mode});
    return keys;
}

// Looks only in the list of a, so swapping the arguments asks a different question; the symmetry
// test depends on that.
bool compatible(Key a, Key b)
{
    for (Key k : KeyWheel::compatibleKeys(a))
        if (k == b)
            return true;
    return false;
}

TEST(KeyWheel, PositionsAndTheirInverse)
{
    // Two fixed points tie the wheel to real keys. The round trip below could not notice if both
    // directions were shifted by the same amount.
    EXPECT_EQ(KeyWheel::position({0, Mode::major}), (KeyWheel::Position{8, 'B'}));
    EXPECT_EQ(KeyWheel::position({9, Mode::minor}), (KeyWheel::Position{8, 'A'}));

    std::set<std::string> codes;
    for (int number = 1; number <= 12; ++number) {
        for (Mode mode : {Mode::major, Mode::minor}) {
            const Key key = KeyWheel::keyAt(number, mode);
            // Asserts so that a pitch class outside 0 to 11 never reaches wheelCode.
            ASSERT_GE(key.pitchClass, 0);
            ASSERT_LT(key.pitchClass, 12);
            EXPECT_EQ(key.mode, mode);
            EXPECT_EQ(KeyNames::wheelCode(key), std::to_string(number) + (mode == Mode::minor ? "A" : "B"));
            codes.insert(KeyNames::wheelCode(key));
        }
    }
    // A set drops duplicates, so 24 entries mean that no two positions gave the same code.
    EXPECT_EQ(codes.size(), 24u);
    // Numbers outside 1-12 wrap: 0 acts as 12, 13 as 1.
    EXPECT_EQ(KeyWheel::keyAt(0, Mode::minor), KeyWheel::keyAt(12, Mode::minor));
    EXPECT_EQ(KeyWheel::keyAt(13, Mode::major), KeyWheel::keyAt(1, Mode::major));
}

TEST(KeyWheel, CompatibleKeysAreTheNeighboursAndTheRelative)
{
    // Besides the middle of the wheel, the rows cover both ends, where neighbours wrap: 1A mixes
    // with 12A and 2A, and 12B with 11B and 1B. The third entry is the same number with the other
    // letter.
    const struct {
        int number;
        Mode mode;
        std::set<std::string> mixes;
    } cases[] = {
        {8, Mode::major, {"7B", "9B", "8A"}},
        {8, Mode::minor, {"7A", "9A", "8B"}},
        {1, Mode::minor, {"12A", "2A", "1B"}},
        {12, Mode::major, {"11B", "1B", "12A"}},
        {5, Mode::major, {"4B", "6B", "5A"}},
    };
    for (const auto& c : cases) {
        const Key key = KeyWheel::keyAt(c.number, c.mode);
        // Collected as a set, so the order in which compatibleKeys lists them does not matter.
        std::set<std::string> found;
        for (Key other : KeyWheel::compatibleKeys(key))
            found.insert(KeyNames::wheelCode(other));
        EXPECT_EQ(found, c.mixes) << KeyNames::wheelCode(key);
    }
}

TEST(KeyWheel, CompatibilityIsSymmetricAndNeverWithItself)
{
    for (Key a : allKeys()) {
        EXPECT_FALSE(compatible(a, a)) << KeyNames::wheelCode(a);
        // Runs over all 576 ordered pairs, so a neighbour listed on one side only fails in both
        // orders.
        for (Key b : allKeys())
            EXPECT_EQ(compatible(a, b), compatible(b, a)) << KeyNames::wheelCode(a) << " " << KeyNames::wheelCode(b);
    }
}

} // namespace

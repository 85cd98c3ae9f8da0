#include "engine/KeyDetection.h"
#include "notation/KeyNames.h"
#include "tests/engine/Signals.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyDetection, TemplatesAreTheNormalisedSums)
{
    const std::array<double, 12> major = {2.0000, 0.4314, 1.2004, 0.4766, 1.5855, 1.2591, 0.5252, 1.7732, 0.5154, 1.0657, 0.4368, 0.9883};
    const std::array<double, 12> minor = {1.9531, 0.5358, 1.1906, 1.6772, 0.4763, 1.1735, 0.5418, 1.7504, 1.1696, 0.5147, 0.7057, 0.9426};
    for (int j = 0; j < 12; ++j) {
        EXPECT_NEAR(Engine::majorProfile()[j], major[j], 5e-5) << j; // table given to 4 places
        EXPECT_NEAR(Engine::minorProfile()[j], minor[j], 5e-5) << j;
    }
}

TEST(KeyDetection, Pearson)
{
    const std::vector<double> x = {1, 2, 3, 4};
    const std::vector<double> up = {2, 4, 6, 8};
    const std::vector<double> down = {4, 3, 2, 1};
    const std::vector<double> flat = {5, 5, 5, 5};
    EXPECT_NEAR(Engine::pearson(x, up), 1.0, 1e-12);
    EXPECT_NEAR(Engine::pearson(x, down), -1.0, 1e-12);
    EXPECT_EQ(Engine::pearson(x, flat), 0.0);
    EXPECT_EQ(Engine::pearson(flat, x), 0.0);
    EXPECT_EQ(Engine::pearson({}, {}), 0.0);
}

TEST(KeyDetection, ChromaCases)
{
    // Silence: every correlation is 0, so the minor bias alone decides and
    // equal scores keep their order: C minor, then C# minor.
    const Engine::KeyEstimate silent = Engine::keyFromChroma({});
    EXPECT_EQ(silent.key, (Key{0, Mode::minor}));
    EXPECT_EQ(silent.alt, (Key{1, Mode::minor}));
    EXPECT_NEAR(silent.strength, 0.045, 1e-12);

    // The major template itself, rooted on G: a perfect score, strength capped at 1.
    Engine::PitchClassProfile g{};
    for (int j = 0; j < 12; ++j)
        g[(7 + j) % 12] = Engine::majorProfile()[j];
    const Engine::KeyEstimate gMajor = Engine::keyFromChroma(g);
    EXPECT_EQ(gMajor.key, (Key{7, Mode::major}));
    EXPECT_EQ(gMajor.alt, (Key{4, Mode::minor})); // E minor, its relative
    EXPECT_EQ(gMajor.strength, 1.0);

    // Strength never leaves 0...1 whatever the profile.
    for (int pc = 0; pc < 12; ++pc) {
        Engine::PitchClassProfile one{};
        one[pc] = 1;
        const double s = Engine::keyFromChroma(one).strength;
        EXPECT_GE(s, 0.0);
        EXPECT_LE(s, 1.0);
    }
}

// I-IV-V-I (major) or i-iv-V-i (minor) rooted on `key`, two seconds a chord.
// Roots run from A3 (MIDI 57) up to G#4, so the highest note, the V chord's
// ninth above the root, stays inside the folded range (up to B5).
std::vector<float> cadence(Key key)
{
    const int root = 57 + (key.pitchClass + 3) % 12;
    const int third = key.mode == Mode::minor ? 3 : 4;
    const std::vector<int> tonic = {root, root + third, root + 7};
    const std::vector<int> subdominant = {root + 5, root + 5 + third, root + 12};
    const std::vector<int> dominant = {root + 7, root + 11, root + 14}; // major in both modes
    return Signals::chords({tonic, subdominant, dominant, tonic}, 2);
}

TEST(KeyDetection, CadencesInAll24KeysGiveTheirKey)
{
    for (int pc = 0; pc < 12; ++pc) {
        for (Mode mode : {Mode::major, Mode::minor}) {
            const Key key{pc, mode};
            SCOPED_TRACE(KeyNames::longName(key));
            const Engine::KeyEstimate found = Engine::detectKey(cadence(key));
            EXPECT_EQ(KeyNames::longName(found.key), KeyNames::longName(key));
            EXPECT_NE(found.alt, found.key);
        }
    }
}

} // namespace

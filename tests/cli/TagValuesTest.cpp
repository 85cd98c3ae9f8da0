#include "cli/TagValues.h"

#include <gtest/gtest.h>

namespace {

TrackAnalysis aMinorWith(double strength, double bpm)
{
    TrackAnalysis a;
    a.key = {9, Mode::minor};
    a.keyStrength = strength;
    a.bpm = bpm;
    return a;
}

// Strengths as measured on files made for it: digital silence 0.045, a lone
// tritone 0.23 (the weakest musical one), white noise 0.20 to 0.90.
TEST(TagValues, NoKeyForAFileWithoutTonalContentButTheTempoStays)
{
    using TagValues::KeyFormat;
    struct Case {
        double strength;
        KeyFormat format;
        std::optional<std::string> key;
        std::optional<std::string> comment;
    };
    const Case cases[] = {
        {0.045, KeyFormat::standard, std::nullopt, std::nullopt},
        {0.045, KeyFormat::both, std::nullopt, std::nullopt}, // no wheel code without a key either
        {0.0999, KeyFormat::wheel, std::nullopt, std::nullopt},
        {0.1, KeyFormat::wheel, "8A", std::nullopt},
        {0.23, KeyFormat::standard, "Am", std::nullopt},
        {1.0, KeyFormat::both, "Am", "8A"},
    };
    for (const Case& c : cases) {
        const TagValues::Wanted wanted = TagValues::from(aMinorWith(c.strength, 120.4), c.format);
        EXPECT_EQ(wanted.key, c.key) << c.strength;
        EXPECT_EQ(wanted.wheelComment, c.comment) << c.strength;
        EXPECT_EQ(wanted.bpm, "120") << c.strength;
    }
    EXPECT_EQ(TagValues::from(aMinorWith(0.045, 0), KeyFormat::standard).bpm, std::nullopt);
}

} // namespace

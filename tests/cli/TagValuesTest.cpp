#include "cli/TagValues.h"

#include <gtest/gtest.h>

namespace {

TrackAnalysis aMinorWith(double tonality, double bpm)
{
    TrackAnalysis a;
    a.key = {9, Mode::minor};
    a.keyStrength = 1; // noise can reach it too
    a.tonality = tonality;
    a.bpm = bpm;
    return a;
}

// Tonality as measured: digital silence 0, noise 0.129 at most, the least
// tonal music 0.165.
TEST(TagValues, NoKeyForAFileWithoutTonalContentButTheTempoStays)
{
    using TagValues::KeyFormat;
    struct Case {
        double tonality;
        KeyFormat format;
        std::optional<std::string> key;
        std::optional<std::string> comment;
    };
    const Case cases[] = {
        {0.0, KeyFormat::standard, std::nullopt, std::nullopt},
        {0.129, KeyFormat::both, std::nullopt, std::nullopt}, // no wheel code without a key either
        {0.1499, KeyFormat::wheel, std::nullopt, std::nullopt},
        {0.15, KeyFormat::wheel, "8A", std::nullopt},
        {0.165, KeyFormat::standard, "Am", std::nullopt},
        {1.0, KeyFormat::both, "Am", "8A"},
    };
    for (const Case& c : cases) {
        const TagValues::Wanted wanted = TagValues::from(aMinorWith(c.tonality, 120.4), c.format);
        EXPECT_EQ(wanted.key, c.key) << c.tonality;
        EXPECT_EQ(wanted.wheelComment, c.comment) << c.tonality;
        EXPECT_EQ(wanted.bpm, "120") << c.tonality;
    }
    EXPECT_EQ(TagValues::from(aMinorWith(0, 0), KeyFormat::standard).bpm, std::nullopt);
}

} // namespace

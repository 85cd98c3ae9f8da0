#include "cli/TempoFolding.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TempoFolding, DoublesOrHalvesIntoTheRangeWhereItCan)
{
    struct Case {
        double bpm;
        CliOptions::BpmRange range;
        double expected;
    };
    const CliOptions::BpmRange dance{85, 175};
    const CliOptions::BpmRange drumAndBass{160, 200};
    const Case cases[] = {
        {128, dance, 128},        // inside stays
        {85, dance, 85},          // the ends are inside
        {175, dance, 175},        //
        {70, dance, 140},         // half tempo doubled
        {30, dance, 120},         // doubled twice
        {180, dance, 90},         // double tempo halved
        {700, dance, 175},        // halved twice
        {87, drumAndBass, 174},   // the half-time count of drum & bass
        {348, drumAndBass, 174},  //
        {120, drumAndBass, 120},  // 240 and 120 both outside: as found
        {0, dance, 0},            // no tempo found stays none
        {84.9, {85, 170}, 169.8}, // an octave wide: every tempo fits
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TempoFolding::intoRange(c.bpm, c.range), c.expected)
            << c.bpm << " into " << c.range.low << "-" << c.range.high;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(TempoFolding::intoRange(nan, dance)));
}

} // namespace

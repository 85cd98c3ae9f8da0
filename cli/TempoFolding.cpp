/*
 * Doubles a tempo up to the range, then halves it down.
 */
#include "cli/TempoFolding.h"

#include <cmath>

namespace TempoFolding {

double intoRange(double bpm, const CliOptions::BpmRange& range)
{
    // Doubling 0 or halving infinity would never end; NaN fails the first test too.
    if (!(bpm > 0) || !std::isfinite(bpm))
        return bpm;
    double folded = bpm;
    while (folded < range.low)
        folded *= 2;
    while (folded > range.high)
        folded /= 2;
    return folded >= range.low && folded <= range.high ? folded : bpm;
}

} // namespace TempoFolding

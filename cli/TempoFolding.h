#pragma once

#include "cli/CliOptions.h"

// A tempo doubled or halved until it lies in `range`: a beat tracker may
// lock onto half or twice the tempo a DJ counts, and which one a style
// counts is the user's to say (85-175 for most dance music, 160-200 for
// drum & bass). A tempo already inside stays; one that no doubling or
// halving brings inside (a range narrower than an octave) stays as found,
// as does 0, no tempo.
namespace TempoFolding {

double intoRange(double bpm, const CliOptions::BpmRange& range);

} // namespace TempoFolding

#pragma once

#include "OnsetEnvelope.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

// Linear autocorrelation of env up to maxLag, normalised to 1 at lag 0 and
// unbiased (lag i scaled by n / (n - i)); all zeros for a zero envelope.
// Length min(n - 1, maxLag) + 1.
std::vector<double> autocorrelation(std::span<const float> env, int64_t maxLag);

// Tempo in BPM (unrounded), 0 when none is found, from the onset envelope of
// a signal of decodedSamples samples. duration is the file's whole length;
// clips under 32 s that were decoded completely are treated as loops.
double detectTempo(const OnsetEnvelope& onset, int64_t decodedSamples, double duration);

// The same for a whole signal held in memory.
double detectTempo(std::span<const float> samples, double duration);

} // namespace Engine

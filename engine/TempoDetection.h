#pragma once

#include "engine/LagReader.h"
#include "engine/OnsetEnvelope.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

inline constexpr double minBpm = 60; // the coarse search's range
inline constexpr double maxBpm = 200;
inline constexpr double coarseStep = 0.5;    // BPM
inline constexpr double refineSpan = 1;      // BPM either side of the coarse tempo
inline constexpr double refineStep = 0.02;   // BPM
inline constexpr double preferredBpm = 125;  // centre of the preference among tempos
inline constexpr double snapReach = 0.6;     // BPM a loop's tempo may move to fit whole bars
inline constexpr double loopMaxSeconds = 32; // shorter clips decoded whole are loops

// Linear autocorrelation of env up to maxLag, normalised to 1 at lag 0 and
// unbiased (lag i scaled by n / (n - i)); all zeros for a zero envelope.
// Length min(n - 1, maxLag) + 1.
std::vector<double> autocorrelation(std::span<const float> env, int64_t maxLag);

// The best tempo from minBpm to maxBpm in steps of coarseStep: each is scored
// by combs of beats and of bars over the autocorrelation, weighted by a
// preference for tempos near preferredBpm; for a loop (a circular reader) of
// `duration` seconds, tempos that make it a whole number of bars get a bonus.
// fps is the envelope's frame rate. Ties keep the slower tempo.
double coarseTempo(const LagReader& lags, double fps, double duration);

// The tempo within refineSpan of `coarse`, in steps of refineStep, whose beats
// fall on the strongest autocorrelation. Ties keep the slower tempo.
double refineTempo(const LagReader& lags, double fps, double coarse);

// For a loop of `duration` seconds: the tempo at which it holds a whole number
// (at least one) of 4-beat bars, when that is within snapReach of `bpm`;
// otherwise `bpm`.
double snapToWholeBars(double bpm, double duration);

// Tempo in BPM (unrounded), 0 when none is found, from the onset envelope of
// a signal of decodedSamples samples. duration is the file's whole length;
// clips under loopMaxSeconds that were decoded completely are treated as loops.
double detectTempo(const OnsetEnvelope& onset, int64_t decodedSamples, double duration);

// The same for a whole signal held in memory.
double detectTempo(std::span<const float> samples, double duration);

} // namespace Engine

#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

struct OnsetEnvelope {
    std::vector<float> env; // one value per hop of 256 samples, all >= 0
    double fps = 0;         // 22050 / 256 = 86.1328125 frames per second
};

// Spectral flux of log-compressed 1024-point magnitudes, minus its moving
// average over 43 frames (0.5 s), clipped at 0.
OnsetEnvelope onsetEnvelope(std::span<const float> samples);

// Linear autocorrelation of env up to maxLag, normalised to 1 at lag 0 and
// unbiased (lag i scaled by n / (n - i)); all zeros for a zero envelope.
// Length min(n - 1, maxLag) + 1.
std::vector<double> autocorrelation(std::span<const float> env, int64_t maxLag);

// Tempo in BPM (unrounded), 0 when none is found. duration is the file's whole
// length; clips under 32 s that were decoded completely are treated as loops.
double detectTempo(std::span<const float> samples, double duration);

} // namespace Engine

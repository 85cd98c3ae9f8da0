#pragma once

#include "engine/EngineConstants.h"
#include "engine/FrameWindow.h"
#include "engine/Spectrum.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

inline constexpr int64_t onsetFrameSize = 1024;
inline constexpr int64_t onsetHop = 256; // 11.6 ms
inline constexpr double envelopeRate = sampleRate / onsetHop;
static_assert(envelopeRate == 86.1328125);

struct OnsetEnvelope {
    std::vector<float> env; // one value per onsetHop samples, all >= 0
    double fps = 0;         // envelopeRate
};

// Spectral flux of log-compressed magnitudes of onsetFrameSize points every
// onsetHop samples, minus its moving average over about 0.5 s, clipped at 0.
//
// Takes the signal in blocks as it is decoded and keeps only the frame being
// filled, the previous frame's spectrum and one flux value per frame (51,676
// floats for maxSeconds); the moving average needs frames on both sides, so it
// is taken at the end. A signal shorter than one frame gives one zero-padded
// frame. Owns its FFT plan; not copyable.
class OnsetStage {
public:
    OnsetStage();

    // Room for the flux of a signal of about this many samples.
    void reserve(int64_t samples);
    void add(std::span<const float> block);
    // The envelope of everything added; call once, at the end of the signal.
    OnsetEnvelope finish();

private:
    void fluxFrame(std::span<const float> frame);

    FrameWindow m_window;
    Spectrum m_spectrum;
    std::vector<float> m_mags;
    std::vector<float> m_current;
    std::vector<float> m_previous;
    std::vector<float> m_flux;
};

// The envelope of a whole signal held in memory, through OnsetStage.
OnsetEnvelope onsetEnvelope(std::span<const float> samples);

} // namespace Engine

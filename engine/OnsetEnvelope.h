#pragma once

#include "FrameWindow.h"
#include "Spectrum.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

struct OnsetEnvelope {
    std::vector<float> env; // one value per hop of 256 samples, all >= 0
    double fps = 0;         // 22050 / 256 = 86.1328125 frames per second
};

// Spectral flux of log-compressed 1024-point magnitudes every 256 samples
// (11.6 ms), minus its moving average over 43 frames (0.5 s), clipped at 0.
//
// Takes the signal in blocks as it is decoded and keeps only the frame being
// filled, the previous frame's spectrum and one flux value per frame (51,676
// floats for 600 s); the moving average needs frames on both sides, so it is
// taken at the end. A signal shorter than one frame gives one zero-padded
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

#pragma once

#include "engine/FftwPlan.h"

#include <cstdint>
#include <span>

namespace Engine {

// Hann-windowed magnitude spectrum of one frame of n samples (n a power of
// two). Owns its FFTW plan, window and scratch; computing a frame allocates
// nothing. One instance per thread.
class Spectrum {
public:
    explicit Spectrum(int64_t size);

    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    [[nodiscard]] int64_t size() const { return m_n; }
    [[nodiscard]] int64_t half() const { return m_half; }

    // Frame = x[start, start + n), zero-padded past the end of x; out receives
    // half() magnitudes: out[k] = 2|X[k]| for 0 <= k < n/2, X the unnormalised
    // DFT of the windowed frame (the Nyquist term is dropped). The factor 2
    // matters: later stages compress these values with logarithms.
    void magnitudes(std::span<const float> x, int64_t start, std::span<float> out);

private:
    int64_t m_n;
    int64_t m_half;
    FftwBuffer<float> m_window;
    FftwBuffer<float> m_buf;
    FftwBuffer<fftwf_complex> m_bins;
    FftwPlan m_plan;
};

} // namespace Engine

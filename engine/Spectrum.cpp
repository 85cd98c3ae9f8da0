/*
 * Each call multiplies a frame by the window into a scratch buffer, runs the transform planned on
 * that buffer and writes the doubled moduli to the caller's span. The scratch is overwritten by
 * every call, so calls on one instance must not overlap.
 */
#include "engine/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

// The plan is made from the addresses of m_buf and m_bins, so both must stay declared before
// m_plan.
Spectrum::Spectrum(int64_t size)
    : m_n(size), m_half(size / 2), m_window(size), m_buf(size), m_bins(size / 2 + 1), m_plan(FftwPlan::forward(size, m_buf.data(), m_bins.data()))
{
    // Periodic Hann: window[0] = 0, window[n/2] = 1, sums to n/2.
    for (int64_t i = 0; i < m_n; ++i)
        m_window[i] = static_cast<float>(0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(m_n))));
}

void Spectrum::magnitudes(std::span<const float> x, int64_t start, std::span<float> out)
{
    const auto count = static_cast<int64_t>(x.size());
    const int64_t m = std::min(count - start, m_n);
    float* buf = m_buf.data();
    // With 1000 samples, start 0 and size 1024, m is 1000 and the last 24 points stay zero; a full
    // frame overwrites everything and needs no clearing.
    if (std::max<int64_t>(m, 0) < m_n)
        std::fill(buf, buf + m_n, 0.0f);
    // With start at or past the end, m is not positive, and start is left out to keep the pointer
    // inside x.
    const float* in = x.data() + (m > 0 ? start : 0);
    const float* win = m_window.data();
    for (int64_t i = 0; i < m; ++i)
        buf[i] = in[i] * win[i];

    m_plan.execute();

    // Twice the moduli of the unnormalised DFT; the Nyquist term (bin n/2) is not produced.
    const fftwf_complex* bins = m_bins.data();
    // Bin 0 of a real signal has no imaginary part.
    out[0] = std::fabs(2.0f * bins[0][0]);
    for (int64_t k = 1; k < m_half; ++k) {
        const float re = 2.0f * bins[k][0];
        const float im = 2.0f * bins[k][1];
        out[k] = std::sqrt(re * re + im * im);
    }
}

} // namespace Engine

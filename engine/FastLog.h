#pragma once

#include <bit>
#include <cstdint>

namespace Engine {

// Natural logarithm of a positive, finite, normal float, within about one ulp
// of std::log. Branch-free so that loops over whole spectra vectorise; the
// onset envelope takes 26 million logarithms for ten minutes of audio.
// Mantissa in [sqrt(1/2), sqrt(2)) and a degree-9 minimax polynomial of log(1 + m).
inline float fastLog(float x)
{
    // Shift the bits so that the mantissa lands in [sqrt(1/2), sqrt(2)) with
    // integer arithmetic alone (0x3f3504f3 is sqrt(1/2)).
    const uint32_t shifted = std::bit_cast<uint32_t>(x) + (0x3f800000u - 0x3f3504f3u);
    const auto exponent = static_cast<int32_t>(shifted >> 23) - 127;
    const float m = std::bit_cast<float>((shifted & 0x007fffffu) + 0x3f3504f3u) - 1.0f;
    const float z = m * m;
    float y = 7.0376836292e-2f;
    y = y * m - 1.1514610310e-1f;
    y = y * m + 1.1676998740e-1f;
    y = y * m - 1.2420140846e-1f;
    y = y * m + 1.4249322787e-1f;
    y = y * m - 1.6668057665e-1f;
    y = y * m + 2.0000714765e-1f;
    y = y * m - 2.4999993993e-1f;
    y = y * m + 3.3333331174e-1f;
    y = y * m * z;
    const auto e = static_cast<float>(exponent);
    y += -2.12194440e-4f * e;
    y += -0.5f * z;
    return m + y + 0.693359375f * e;
}

} // namespace Engine

#include "engine/Spectrum.h"

#include <gtest/gtest.h>

#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Reference: 2|X[k]| of the Hann-windowed, zero-padded frame by a plain DFT in double.
std::vector<double> naiveMagnitudes(const std::vector<float>& x, int64_t start, int64_t n)
{
    std::vector<double> frame(static_cast<size_t>(n), 0.0);
    for (int64_t i = 0; i < n; ++i) {
        const int64_t j = start + i;
        const double w = static_cast<float>(0.5 * (1 - std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n))));
        if (j >= 0 && j < static_cast<int64_t>(x.size()))
            frame[i] = x[j] * w;
    }
    std::vector<double> out(static_cast<size_t>(n / 2));
    for (int64_t k = 0; k < n / 2; ++k) {
        std::complex<double> sum = 0;
        for (int64_t t = 0; t < n; ++t)
            sum += frame[t] * std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k * t % n) / static_cast<double>(n));
        out[k] = 2 * std::abs(sum);
    }
    return out;
}

TEST(Spectrum, MatchesPlainDftIncludingPaddedFrames)
{
    constexpr int64_t n = 1024;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-1, 1);
    std::vector<float> x(3000);
    for (float& v : x)
        v = dist(rng);

    Engine::Spectrum spectrum(n);
    std::vector<float> out(n / 2 + 2, -1.0f); // two guard cells past the end
    // Inside the signal, 100 samples before its end (zero-padded), and past it.
    for (int64_t start : {int64_t{0}, int64_t{1500}, int64_t{2900}, int64_t{3000}, int64_t{5000}}) {
        SCOPED_TRACE(start);
        spectrum.magnitudes(x, start, std::span<float>(out).first(n / 2));
        const std::vector<double> expected = naiveMagnitudes(x, start, n);
        for (int64_t k = 0; k < n / 2; ++k)
            ASSERT_NEAR(out[k], expected[k], 1e-3 + 1e-5 * expected[k]) << "bin " << k; // float FFT vs double DFT
        EXPECT_EQ(out[n / 2], -1.0f);
        EXPECT_EQ(out[n / 2 + 1], -1.0f);
    }
}

TEST(Spectrum, ScalingOfConstantAndSineFrames)
{
    constexpr int64_t n = 16384;
    Engine::Spectrum spectrum(n);
    std::vector<float> out(n / 2);

    // Constant 1: DC = 2 x sum of the window = n; bin 1 is the window's own harmonic.
    spectrum.magnitudes(std::vector<float>(n, 1.0f), 0, out);
    EXPECT_NEAR(out[0], n, n * 1e-5);
    EXPECT_NEAR(out[1], n / 2.0, n * 1e-5);
    for (int64_t k = 2; k < n / 2; ++k)
        ASSERT_NEAR(out[k], 0, 0.05) << k;

    // A sine on bin 100 of amplitude 0.5: 0.5 n/2 on its bin, 0.5 n/4 beside it.
    std::vector<float> sine(n);
    for (int64_t i = 0; i < n; ++i)
        sine[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 100.0 * static_cast<double>(i) / n));
    spectrum.magnitudes(sine, 0, out);
    EXPECT_NEAR(out[100], 0.5 * n / 2, 0.5);
    EXPECT_NEAR(out[99], 0.5 * n / 4, 0.5);
    EXPECT_NEAR(out[101], 0.5 * n / 4, 0.5);
    EXPECT_NEAR(out[50], 0, 0.05);

    // Silence.
    spectrum.magnitudes(std::vector<float>(n, 0.0f), 0, out);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
}

} // namespace

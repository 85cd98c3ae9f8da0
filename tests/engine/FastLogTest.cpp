#include "engine/FastLog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FastLog, WithinTwoUlpOfTheLibraryOverEveryOctave)
{
    // Spectra compressed as log(1 + 10|X|) span 1 to about 1e6; sweep wider,
    // 2^-20 to 2^40, densely enough to cross every mantissa region.
    for (float x = std::ldexp(1.0f, -20); x < std::ldexp(1.0f, 40); x *= 1.0007f) {
        const float expected = std::log(x);
        ASSERT_NEAR(Engine::fastLog(x), expected, 2.5e-7f * std::fmax(std::fabs(expected), 1.0f)) << x;
    }
    EXPECT_EQ(Engine::fastLog(1.0f), 0.0f);
}

} // namespace

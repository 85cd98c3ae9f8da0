#include "Fmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Fmt, Bpm)
{
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {128.0, "128"},
        {127.9, "128"},
        {127.86, "128"},   // 0.14 from 128
        {120.149, "120"},
        {127.85, "127.8"}, // stored as 127.8499..., just over 0.15 away
        {127.8, "127.8"},
        {127.5, "127.5"},
        {0, "0"},
        {59, "59"},
        {64.25, "64.2"},   // exact tie goes to the even digit
        {120.15, "120.2"}, // stored just above the tie
        {61.5, "61.5"},
        {255.96, "256"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fmt::bpm(c.x), c.text) << c.x;
}

TEST(Fmt, Duration)
{
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0, "0:00"},
        {0.49, "0:00"},
        {0.5, "0:01"},
        {59.5, "1:00"},
        {61.4, "1:01"},
        {205, "3:25"},
        {3600 - 0.4, "60:00"},
        {2 * 3600 + 2 * 60 + 2, "122:02"},
        // lengths no audio has, from lying headers
        {-3, "0:00"},
        {std::nan(""), "0:00"},
        {1e21, "16666666666666:40"},
        {std::numeric_limits<double>::infinity(), "16666666666666:40"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fmt::duration(c.x), c.text) << c.x;
}

} // namespace

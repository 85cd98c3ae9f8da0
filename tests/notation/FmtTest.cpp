#include "notation/Fmt.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

struct Case {
    double x;
    const char* text;
};

const Case bpmCases[] = {
    {128.0, "128"},
    {127.9, "128"},
    {127.86, "128"}, // 0.14 from 128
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

const Case durationCases[] = {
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

void expectAllTexts()
{
    for (const auto& c : bpmCases)
        EXPECT_EQ(Fmt::bpm(c.x), c.text) << c.x;
    for (const auto& c : durationCases)
        EXPECT_EQ(Fmt::duration(c.x), c.text) << c.x;
}

TEST(Fmt, Texts)
{
    expectAllTexts();
}

// A German desktop: the C library's numbers take a decimal comma (the
// window's toolkit sets the locale from the environment), the texts do not.
// The locale is compiled for the test into a folder of its own.
TEST(Fmt, TextsUnderADecimalCommaLocale)
{
    char folder[] = "/tmp/zovra-locale-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string compile = std::string("localedef -i de_DE -f UTF-8 ") + folder + "/de_DE.UTF-8 2>/dev/null";
    // localedef exits 1 for warnings alone; the locale's presence tells.
    [[maybe_unused]] const int compiled = std::system(compile.c_str());
    const ScopedEnvironment localePath("LOCPATH", folder);
    const bool active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (active) {
        char sample[16];
        std::snprintf(sample, sizeof sample, "%.1f", 119.7);
        EXPECT_STREQ(sample, "119,7") << "the locale has a decimal comma";
        expectAllTexts();
    }
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(std::system((std::string("rm -rf ") + folder).c_str()), 0);
    ASSERT_TRUE(active) << "localedef (Debian package locales) made no de_DE.UTF-8";
}

} // namespace

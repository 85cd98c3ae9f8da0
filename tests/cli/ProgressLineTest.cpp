#include "cli/ProgressLine.h"
#include "cli/ProgressLineDrawing.h"

#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressLine, TextShowsCountRateAndTimeLeft)
{
    struct Case {
        qsizetype finished, total;
        double rate;
        const char* expected;
    };
    const Case cases[] = {
        {0, 200, 0, "0/200 files"},
        {37, 200, 4.1, "37/200 files  4.1 files/s  0:40 left"}, // 163 / 4.1 = 39.8 s, rounded up
        {1, 3, 0.01, "1/3 files  0.6 files/min  3:20 left"},
        {10, 4000, 0.5, "10/4000 files  30.0 files/min  2:13:00 left"},
        {5, 5, 2, "5/5 files"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressLine::text(c.finished, c.total, c.rate), QByteArray(c.expected)) << c.expected;
}

TEST(ProgressLine, RateFollowsTheLastSecondsNotTheWholeRun)
{
    ProgressLine line(100, 1000.0);
    EXPECT_EQ(line.update(0, 1001.0), "0/100 files");
    // 10 files in the first 10 s: 1 file/s
    for (int i = 1; i <= 10; ++i)
        line.update(i, 1000.0 + i);
    EXPECT_EQ(line.update(10, 1010.0), "10/100 files  1.0 files/s  1:30 left");
    // then the files get long: one more in the next 30 s
    EXPECT_EQ(line.update(11, 1040.0), "11/100 files  2.0 files/min  44:30 left");
}

// Only a terminal that acts on a carriage return and an erase code gets the
// line; elsewhere they would show as text.
TEST(ProgressLineDrawing, DrawnOnlyWhereTheTerminalRedrawsALine)
{
    const std::pair<const char*, bool> terms[] = {
        {nullptr, false},
        {"", false},
        {"dumb", false},
        {"xterm-256color", true},
        {"linux", true},
        {"screen", true},
    };
    for (const auto& [term, redraws] : terms)
        EXPECT_EQ(ProgressLineDrawing::redraws(term), redraws) << (term ? term : "unset");
}

// Between two updates, whatever else is written finds the line cleared and
// has it drawn again after it; the end clears it for good.
TEST(ProgressLineDrawing, OtherWritesFindTheLineClearedAndRedrawn)
{
    QByteArray err;
    double now = 0;
    {
        ProgressLineDrawing line([&](const QByteArray& b) { err += b; }, [&] { return now; }, 2, true);
        line.update(0);
        line.around([&] { err += "zovra-cli: a.wav: too short\n"; });
        now = 1;
        line.update(1);
        line.finish();
    }
    EXPECT_EQ(err, "\r0/2 files\x1b[K"
                   "\r\x1b[Kzovra-cli: a.wav: too short\n\r0/2 files\x1b[K"
                   "\r1/2 files  1.0 files/s  0:01 left\x1b[K"
                   "\r\x1b[K");

    QByteArray hidden;
    ProgressLineDrawing none([&](const QByteArray& b) { hidden += b; }, [&] { return now; }, 2, false);
    none.update(1);
    none.around([&] { hidden += "note\n"; });
    none.finish();
    EXPECT_EQ(hidden, "note\n");
}

} // namespace

#include "cli/ProgressLine.h"
#include "cli/ProgressLineDrawing.h"

#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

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

// An interrupt that comes as the line is written or erased, the moment a
// terminal user sees it change, still leaves no line without its line feed:
// whatever the terminal got last is either the line ended or the line erased.
// In a child whose standard error is a pipe, so that the signal ends it and
// not the test.
TEST(ProgressLineDrawing, AnInterruptAsTheLineChangesLeavesItEnded)
{
    struct Case {
        const char* name;
        int write; // the drawing's writes: 1 the line, 2 its erasure, 3 the line again
        bool afterItsBytes;
    };
    const Case cases[] = {
        {"as the line starts out", 1, false},
        {"just after the line reached the terminal", 1, true},
        {"just before the line is erased", 2, false},
        {"just after the line was erased", 2, true},
        {"just after the line was drawn again", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(pipeEnds[1], STDERR_FILENO);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            std::signal(SIGINT, SIG_DFL);
            int writes = 0;
            const auto err = [&](const QByteArray& bytes) {
                ++writes;
                if (writes == c.write && !c.afterItsBytes)
                    ::raise(SIGINT);
                [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, bytes.constData(), size_t(bytes.size()));
                if (writes == c.write && c.afterItsBytes)
                    ::raise(SIGINT);
            };
            const auto atStart = [] { return 0.0; };
            ProgressLineDrawing line(err, atStart, 2, true);
            line.update(0);
            line.around([] {});
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        QByteArray screen;
        char buffer[256];
        ssize_t got = 0;
        while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            screen.append(buffer, got);
        ::close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "the interrupt did not end the run";
        const bool ended = screen.isEmpty() || screen.endsWith('\n') || screen.endsWith("\r\x1b[K");
        EXPECT_TRUE(ended) << testing::PrintToString(screen);
    }
}

} // namespace

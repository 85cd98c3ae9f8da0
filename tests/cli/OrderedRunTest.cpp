/*
 * Exercises OrderedRun::run, which analyses paths on up to a given number of jobs and hands the
 * results to hooks.deliver in input order. The analyses are stand-alone lambdas that steer timing
 * with sleeps and condition variables. They can run at the same time, so what they share is atomic
 * or under a mutex, while the vectors filled by the hooks have no lock and rely on hook calls not
 * overlapping. The tests read what was collected once run has returned, so nothing may still be
 * working by then.
 */
#include "cli/OrderedRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Each path is its own index as text, so an analysis can tell its place in the input with toInt.
QStringList numbered(int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(QString::number(i));
    return paths;
}

// The BPM serves as a label that ties a delivered result to its path.
TrackAnalysis withBpm(double bpm)
{
    TrackAnalysis a;
    a.bpm = bpm;
    return a;
}

TEST(OrderedRun, DeliversInInputOrderWhateverOrderTheJobsFinish)
{
    const QStringList paths = numbered(12);
    // earlier paths take longer, so workers finish roughly in reverse
    const auto analyse = [](const QString& path) -> Result<TrackAnalysis> {
        const int i = path.toInt();
        // Path 0 sleeps 24 ms and path 11 only 2 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * (12 - i)));
        // Paths 3 and 8 fail. Failures have to take their place in the order like any other
        // result, neither skipped nor ending the run.
        if (i % 5 == 3)
            return ZovraError::tooShort;
        return withBpm(100 + i);
    };
    // 1 is the plain sequential case, and 40 asks for more jobs than there are paths.
    for (const int jobs : {1, 3, 12, 40}) {
        std::vector<qsizetype> order;
        std::vector<bool> ok;
        OrderedRun::Hooks hooks;
        hooks.deliver = [&](qsizetype index, const Result<TrackAnalysis>& r) {
            order.push_back(index);
            ok.push_back(r.ok());
            if (r.ok())
                EXPECT_EQ(r.value().bpm, 100 + index);
            else
                EXPECT_EQ(r.error(), ZovraError::tooShort);
            return true;
        };
        OrderedRun::run(paths, jobs, analyse, hooks);
        // Stops here on a wrong count, as the loop below would otherwise compare against positions
        // that were never delivered.
        ASSERT_EQ(order.size(), 12u) << jobs << " jobs";
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(order[i], qsizetype(i)) << jobs << " jobs";
            EXPECT_EQ(ok[i], i % 5 != 3) << jobs << " jobs";
        }
    }
}

// Each result comes out once all before it are out, not when the whole run
// is over: the last path's analysis waits until the first has been delivered.
TEST(OrderedRun, DeliversEachResultWithoutWaitingForLaterOnes)
{
    std::mutex mutex;
    std::condition_variable firstDelivered;
    bool delivered0 = false;
    bool lastTimedOut = false;

    const auto analyse = [&](const QString& path) -> Result<TrackAnalysis> {
        if (path == "2") {
            std::unique_lock lock(mutex);
            // The limit turns a run that holds back its results into a failed check instead of a
            // hang. The predicate also covers the case where path 0 was delivered before this wait
            // began.
            lastTimedOut = !firstDelivered.wait_for(lock, 10s, [&] { return delivered0; });
        }
        return withBpm(path.toDouble());
    };
    OrderedRun::Hooks hooks;
    hooks.deliver = [&](qsizetype index, const Result<TrackAnalysis>&) {
        if (index == 0) {
            // The flag changes under the mutex, so the change cannot slip in between the waiter's
            // check and its sleep and leave the wake-up unnoticed.
            const std::lock_guard lock(mutex);
            delivered0 = true;
            firstDelivered.notify_all();
        }
        return true;
    };
    OrderedRun::run(numbered(3), 3, analyse, hooks);
    EXPECT_FALSE(lastTimedOut);
}

TEST(OrderedRun, RunsAtMostJobsAtOnceAndStartsInInputOrder)
{
    for (const int jobs : {1, 2, 4}) {
        std::atomic<int> running{0};
        std::atomic<int> most{0};
        std::mutex mutex;
        std::vector<int> started;
        const auto analyse = [&](const QString& path) -> Result<TrackAnalysis> {
            {
                const std::lock_guard lock(mutex);
                started.push_back(path.toInt());
            }
            const int now = ++running;
            int seen = most.load();
            // Raises the maximum without a lock. A failed exchange loads the current value into
            // seen: with now 3 and seen 2, if another thread has just stored 4, seen becomes 4 and
            // the loop ends without lowering it.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            // Keeps each analysis running long enough for others to overlap with it; without it
            // the peak might never exceed 1.
            std::this_thread::sleep_for(3ms);
            --running;
            return withBpm(1);
        };
        OrderedRun::Hooks hooks;
        hooks.deliver = [](qsizetype, const Result<TrackAnalysis>&) { return true; };
        OrderedRun::run(numbered(16), jobs, analyse, hooks);
        EXPECT_LE(most.load(), jobs);
        // Two at once is all that is asked even of 4 jobs, as the system's scheduling may keep all
        // four from ever coinciding.
        EXPECT_GE(most.load(), std::min(jobs, 2)) << "jobs did not overlap";
        ASSERT_EQ(started.size(), 16u);
        // starts are handed out in order; with one job they happen in order
        if (jobs == 1) {
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(started[size_t(i)], i);
        }
    }
}

TEST(OrderedRun, TicksCountFinishedJobsUpToTheTotal)
{
    std::vector<qsizetype> ticks;
    OrderedRun::Hooks hooks;
    hooks.deliver = [](qsizetype, const Result<TrackAnalysis>&) { return true; };
    hooks.tick = [&](qsizetype finished) { ticks.push_back(finished); };
    hooks.tickInterval = 5ms;
    const auto slow = [](const QString&) -> Result<TrackAnalysis> {
        std::this_thread::sleep_for(20ms);
        return ZovraError::unreadable;
    };
    // Four analyses of 20 ms on two jobs take about 40 ms, which leaves room for some eight ticks
    // at 5 ms. Ticks sent only when a job finished could not pass the count checked at the end.
    OrderedRun::run(numbered(4), 2, slow, hooks);
    ASSERT_FALSE(ticks.empty());
    // Every analysis here fails, so this also shows that failed files count as finished.
    EXPECT_EQ(ticks.back(), 4);
    // Equal neighbours are fine: a tick due to the interval repeats the count when nothing has
    // finished since.
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_LE(ticks[i - 1], ticks[i]);
    // the interval keeps the line moving while a slow file runs
    EXPECT_GT(ticks.size(), 6u);
}

TEST(OrderedRun, RunEndsWhenADeliveryIsRefused)
{
    // Analyses after the third wait until the third result is refused, so
    // the workers are busy with the next ones at that moment.
    std::mutex mutex;
    std::condition_variable refused;
    bool hasRefused = false;
    std::atomic<int> analysed{0};
    const auto analyse = [&](const QString& path) -> Result<TrackAnalysis> {
        ++analysed;
        if (path.toInt() >= 3) {
            std::unique_lock lock(mutex);
            refused.wait(lock, [&] { return hasRefused; });
            // After the release this gives the run time to take note of the refusal, before the
            // workers could race through the remaining paths.
            std::this_thread::sleep_for(1ms);
        }
        return withBpm(1);
    };
    std::vector<qsizetype> delivered;
    OrderedRun::Hooks hooks;
    hooks.deliver = [&](qsizetype index, const Result<TrackAnalysis>&) {
        delivered.push_back(index);
        if (index < 2)
            return true;
        // The waiting analyses are released before the refusal is returned; a run that waits for
        // its workers to finish could not end otherwise.
        const std::lock_guard lock(mutex);
        hasRefused = true;
        refused.notify_all();
        return false;
    };
    OrderedRun::run(numbered(100), 2, analyse, hooks);
    // The refused result itself is in the list, since it was handed over, but none after it may
    // be, even if already analysed.
    EXPECT_EQ(delivered, (std::vector<qsizetype>{0, 1, 2}));
    // The bound is loose on purpose: analyses under way at the refusal may finish, and how many do
    // depends on timing.
    EXPECT_LT(analysed.load(), 100) << "analyses went on after the run ended";
}

TEST(OrderedRun, NoPathsDeliversNothing)
{
    bool called = false;
    OrderedRun::Hooks hooks;
    hooks.deliver = [&](qsizetype, const Result<TrackAnalysis>&) {
        called = true;
        return true;
    };
    // With an empty list the run must return by itself, although four jobs are asked for and there
    // is nothing to hand them.
    OrderedRun::run(
        {}, 4, [](const QString&) -> Result<TrackAnalysis> { return withBpm(1); }, hooks);
    EXPECT_FALSE(called);
}

} // namespace

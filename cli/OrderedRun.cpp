/*
 * Workers claim path indexes from a shared atomic counter and put each result in the slot of that
 * index, so results may arrive in any order. The calling thread waits for the slot it has to
 * deliver next and passes its content to the hooks. A mutex guards the slots and the finished
 * count, and one condition variable signals each new result.
 */
#include "cli/OrderedRun.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace OrderedRun {

void run(const QStringList& paths, int jobs, const Analyser& analyse, const Hooks& hooks)
{
    const qsizetype total = paths.size();
    // An empty slot means not finished yet.
    std::vector<std::optional<Result<TrackAnalysis>>> results(static_cast<size_t>(total));
    std::atomic<qsizetype> nextToStart{0};
    std::mutex mutex; // guards `results` and `finished`
    std::condition_variable changed;
    qsizetype finished = 0;

    auto work = [&] {
        for (;;) {
            const qsizetype i = nextToStart.fetch_add(1);
            if (i >= total)
                return;
            Result<TrackAnalysis> result = analyse(paths[i]);
            {
                const std::lock_guard lock(mutex);
                results[size_t(i)].emplace(std::move(result));
                ++finished;
            }
            changed.notify_one();
        }
    };

    const int workerCount = int(std::min<qsizetype>(std::max(jobs, 1), total));
    // Declared after everything the workers capture by reference, so that it is destroyed, and
    // thereby joined, first.
    std::vector<std::jthread> workers;
    workers.reserve(size_t(workerCount));
    for (int w = 0; w < workerCount; ++w)
        workers.emplace_back(work);

    // Hooks run outside the lock so that slow output never holds up workers.
    qsizetype delivered = 0;
    // No count equals -1, so the first wait returns at once and the first tick comes without
    // delay.
    qsizetype seen = -1; // `finished` as of the last wake-up
    while (delivered < total) {
        std::optional<Result<TrackAnalysis>> next;
        qsizetype finishedNow = 0;
        {
            std::unique_lock lock(mutex);
            auto& slot = results[size_t(delivered)];
            changed.wait_for(lock, hooks.tickInterval,
                             [&] { return slot.has_value() || finished != seen; });
            finishedNow = finished;
            next.swap(slot);
        }
        seen = finishedNow;
        if (hooks.tick)
            hooks.tick(finishedNow);
        if (next) {
            if (!hooks.deliver(delivered, *next)) {
                // The next index a worker claims is then past the end, which ends its loop.
                nextToStart = total;
                return; // the workers finish what they started and are joined
            }
            ++delivered;
        }
    }
}

} // namespace OrderedRun

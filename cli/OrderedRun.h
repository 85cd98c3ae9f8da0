#pragma once

#include "engine/Result.h"
#include "engine/TrackAnalysis.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

// Runs one analysis per path on a pool of worker threads and hands the results
// back on the calling thread in input order, each as soon as every earlier one
// has been handed back, however the workers finish. Workers start the paths in
// input order. The analyser must be safe to call from several threads at once
// and must not throw (Engine::analyze does not).
namespace OrderedRun {

using Analyser = std::function<Result<TrackAnalysis>(const QString& path)>;

// `Found` is what the analyser gives for one path.
template <class Found = Result<TrackAnalysis>>
struct Hooks {
    // Called once per path, in input order. Returning false ends the run:
    // nothing more is delivered and no further analysis starts.
    std::function<bool(qsizetype index, const Found& found)> deliver;
    // Called with the count of finished analyses after each one finishes, and
    // at least every `tickInterval` while waiting (for a progress display).
    std::function<void(qsizetype finished)> tick;
    std::chrono::milliseconds tickInterval{500};
};

// Returns once every result has been delivered, or once delivery was ended
// and the analyses already running have finished. `jobs` >= 1.
template <class Found>
void run(const QStringList& paths, int jobs, const std::type_identity_t<std::function<Found(const QString&)>>& analyse,
         const Hooks<Found>& hooks)
{
    const qsizetype total = paths.size();
    std::vector<std::optional<Found>> results(static_cast<size_t>(total));
    std::atomic<qsizetype> nextToStart{0};
    std::mutex mutex; // guards `results` and `finished`
    std::condition_variable changed;
    qsizetype finished = 0;

    auto work = [&] {
        for (;;) {
            const qsizetype i = nextToStart.fetch_add(1);
            if (i >= total)
                return;
            Found result = analyse(paths[i]);
            {
                const std::lock_guard lock(mutex);
                results[size_t(i)].emplace(std::move(result));
                ++finished;
            }
            changed.notify_one();
        }
    };

    const int workerCount = int(std::min<qsizetype>(std::max(jobs, 1), total));
    std::vector<std::jthread> workers;
    workers.reserve(size_t(workerCount));
    for (int w = 0; w < workerCount; ++w)
        workers.emplace_back(work);

    // Hooks run outside the lock so that slow output never holds up workers.
    qsizetype delivered = 0;
    qsizetype seen = -1; // `finished` as of the last wake-up
    while (delivered < total) {
        std::optional<Found> next;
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
                nextToStart = total;
                return; // the workers finish what they started and are joined
            }
            ++delivered;
        }
    }
}

} // namespace OrderedRun

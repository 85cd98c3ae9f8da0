#pragma once

#include "engine/Result.h"
#include "engine/TrackAnalysis.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// Runs one analysis per path on a pool of worker threads and hands the results
// back on the calling thread in input order, each as soon as every earlier one
// has been handed back, however the workers finish. Workers start the paths in
// input order. The analyser must be safe to call from several threads at once
// and must not throw (Engine::analyze does not).
namespace OrderedRun {

using Analyser = std::function<Result<TrackAnalysis>(const QString& path)>;

struct Hooks {
    // Called once per path, in input order. Returning false ends the run:
    // nothing more is delivered and no further analysis starts.
    std::function<bool(qsizetype index, const Result<TrackAnalysis>& result)> deliver;
    // Called with the count of finished analyses after each one finishes, and
    // at least every `tickInterval` while waiting (for a progress display).
    std::function<void(qsizetype finished)> tick;
    std::chrono::milliseconds tickInterval{500};
};

// Returns once every result has been delivered, or once delivery was ended
// and the analyses already running have finished. `jobs` >= 1.
void run(const QStringList& paths, int jobs, const Analyser& analyse, const Hooks& hooks);

} // namespace OrderedRun

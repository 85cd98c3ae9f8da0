#pragma once

#include "engine/Result.h"
#include "engine/TrackAnalysis.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>

// The analysis the fake gives unless told otherwise: A minor with C major
// runner-up, confidence 0.55, 64 BPM, 205 s (3:25).
TrackAnalysis aMinorAnalysis();

// An analyser scripted by file name (as LocalPath decodes it, every byte
// kept), for the tests and for looking at the views: names starting with
// "bad" fail, the others give `result`, or with Results::fromName a made-up
// analysis that follows from the name, so that a list of them looks varied.
// A call waits until the caller opens the gate or releases its name: every
// call with Gate::everyFile, only names starting with "wait" with
// Gate::waitNames (so spinners and the scanning wheel can be seen). Calls the
// gate does not hold take `delay` each.
class ScriptedAnalyzer {
public:
    enum class Gate {
        waitNames,
        everyFile,
    };
    enum class Results {
        fixed,
        fromName,
    };
    explicit ScriptedAnalyzer(Gate gate, Results results = Results::fixed,
                              std::chrono::milliseconds delay = std::chrono::milliseconds(0))
        : m_gate(gate), m_results(results), m_delay(delay)
    {
    }

    Result<TrackAnalysis> operator()(const std::filesystem::path& path);

    void release(const QString& name);
    void open();
    // Names of the files analysed so far, in the order the calls started.
    QStringList started() const;
    // Most calls that ran at once.
    int maxRunning() const;
    // The lowest nice value a call ran at.
    int leastNice() const;

    // Set before the first analysis starts.
    TrackAnalysis result = aMinorAnalysis();

private:
    const Gate m_gate;
    const Results m_results;
    const std::chrono::milliseconds m_delay;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    QStringList m_started;
    QSet<QString> m_releasedNames;
    bool m_open = false;
    int m_running = 0;
    int m_maxRunning = 0;
    int m_leastNice = std::numeric_limits<int>::max();
};

#pragma once

#include "library/AnalysisJob.h"

#include <condition_variable>
#include <mutex>

// Made-up analyses for looking at the views: the result follows from the
// file name, names starting with "bad" fail, and names starting with "wait"
// stay in analysis until release() (so spinners and the scanning wheel can
// be seen). Other files take `delayMs` each.
class FakeAnalyzer {
public:
    explicit FakeAnalyzer(int delayMs) : m_delayMs(delayMs) {}

    Result<TrackAnalysis> analyze(const std::filesystem::path& path);
    // Lets every waiting analysis finish; call before the store goes away.
    void release();

private:
    int m_delayMs;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
};

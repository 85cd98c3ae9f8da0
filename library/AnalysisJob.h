#pragma once

#include "engine/Result.h"
#include "engine/TrackAnalysis.h"

#include <QPointer>
#include <QRunnable>

#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>

class MainThreadInbox;
class Store;
class Track;

// Must not throw, as Engine::analyze does not: nothing may escape a worker.
// Should end soon once the token's stop is requested (its result is dropped).
using Analyzer = std::function<Result<TrackAnalysis>(const std::filesystem::path&, std::stop_token)>;

// The analysis of one track on a worker of the store's queue. The job holds
// its track strongly (it writes the state even after the track left the
// library) and the store weakly. Every model change is posted to the main
// thread through the store's inbox, which outlives the store's jobs: the
// track's start, then its outcome through Store::finish. The job's last
// reference to the track goes with that final posted task, so a Track is
// never destroyed on a worker. A job withdrawn before it starts is
// deleted on the main thread by the queue. The store requests `stop` when it
// withdraws the track (removed, cleared, or the store ending).
class AnalysisJob final : public QRunnable {
public:
    AnalysisJob(std::shared_ptr<Track> track, QPointer<Store> store, Analyzer analyze, MainThreadInbox& inbox,
                std::stop_token stop);
    void run() override;

private:
    std::shared_ptr<Track> m_track;
    QPointer<Store> m_store;
    Analyzer m_analyze;
    MainThreadInbox& m_inbox;
    std::stop_token m_stop;
};

#include "library/AnalysisJob.h"

#include "library/MainThreadInbox.h"
#include "library/PoolHandOver.h"
#include "library/Store.h"
#include "library/Track.h"
#include "files/AnalysisWorkers.h"
#include "files/LocalPath.h"

#include <optional>
#include <utility>

AnalysisJob::AnalysisJob(std::shared_ptr<Track> track, QPointer<Store> store, Analyzer analyze,
                         MainThreadInbox& inbox, std::stop_token stop)
    : m_track(std::move(track)), m_store(std::move(store)), m_analyze(std::move(analyze)), m_inbox(inbox),
      m_stop(std::move(stop))
{
}

void AnalysisJob::run()
{
    PoolHandOver::take(this);
    AnalysisWorkers::lowerThisThread();

    std::shared_ptr<Track> track = std::move(m_track);

    m_inbox.post([track] { track->setState(Track::State::analyzing); });

    // Raw file-name bytes, so names that are not valid UTF-8 reach the decoder intact.
    const std::filesystem::path path = LocalPath::toFileSystem(track->path());
    std::optional<TrackAnalysis> analysis;
    // A track removed while its job waited in the queue is not read at all.
    if (!m_stop.stop_requested()) {
        if (Result<TrackAnalysis> result = m_analyze(path, m_stop))
            analysis = std::move(result).value();
    }

    m_inbox.post([track = std::move(track), store = std::move(m_store), analysis] {
        if (store)
            store->finish(*track, analysis);
    });
}

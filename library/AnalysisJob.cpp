#include "library/AnalysisJob.h"

#include "library/MainThreadInbox.h"
#include "library/Store.h"
#include "library/Track.h"
#include "library/files/LocalPath.h"

#include <optional>
#include <utility>

AnalysisJob::AnalysisJob(std::shared_ptr<Track> track, QPointer<Store> store, Analyzer analyze,
                         MainThreadInbox& inbox)
    : m_track(std::move(track)), m_store(std::move(store)), m_analyze(std::move(analyze)), m_inbox(inbox)
{
}

void AnalysisJob::run()
{
    std::shared_ptr<Track> track = std::move(m_track);

    m_inbox.post([track] { track->setState(Track::State::analyzing); });

    // Raw file-name bytes, so names that are not valid UTF-8 reach the decoder intact.
    const std::filesystem::path path = LocalPath::toFileSystem(track->path());
    std::optional<TrackAnalysis> analysis;
    if (Result<TrackAnalysis> result = m_analyze(path))
        analysis = std::move(result).value();

    m_inbox.post([track = std::move(track), store = std::move(m_store), analysis] {
        if (analysis)
            track->setDone(*analysis);
        else
            track->setState(Track::State::failed);
        if (store)
            store->analysisEnded();
    });
}

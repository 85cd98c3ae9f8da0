/*
 * Turns paths into listed tracks, runs one analysis per track on a thread pool and keeps
 * selection, preview, toast and CSV export in step with the list. add() appends tracks and
 * enqueue() gives each a job and a stop source; the outcome comes back through finish(). The list,
 * the id index and the pending count describe the same tracks, so a change to one must carry the
 * others along. Adding and removing settle the selection after the list signals, when views
 * already have the new rows.
 */
#include "library/Store.h"

#include "library/PoolHandOver.h"
#include "files/AudioFiles.h"
#include "files/CsvFormat.h"
#include "files/LocalPath.h"
#include "files/AnalysisWorkers.h"

#include <QPointer>
#include <QThread>

#include <algorithm>
#include <utility>

Store::Store(Services services, QObject* parent)
    : QObject(parent),
      m_analyze(std::move(services.analyze)),
      m_chooseFilesToAdd(std::move(services.chooseFilesToAdd)),
      m_chooseExportPath(std::move(services.chooseExportPath)),
      m_revealFile(std::move(services.revealFile)),
      m_copyToClipboard(std::move(services.copyToClipboard)),
      m_writeExport(std::move(services.writeExport)),
      m_preview(std::move(services.openPlayer)),
      m_toast(std::move(services.toastWork))
{
    // Checks the members, since the constructor has already moved the functions out of `services`.
    Q_ASSERT(m_analyze && m_chooseFilesToAdd && m_chooseExportPath && m_revealFile && m_copyToClipboard
             && m_writeExport);
    m_queue.setMaxThreadCount(queueWidthFor(QThread::idealThreadCount()));
    connect(&m_preview, &Preview::unplayable, this, [this] { m_toast.flash(QStringLiteral("Can't play")); });
}

Store::~Store()
{
    // Emptied before the running jobs are stopped, or a thread that comes free would take up the
    // next waiting one.
    m_queue.clear();
    stopAnalyses();
    m_queue.waitForDone();
}

bool Store::finishAnalyses(std::chrono::milliseconds grace)
{
    m_queue.clear();
    stopAnalyses();
    return m_queue.waitForDone(int(grace.count()));
}

void Store::stopAnalysis(const Track& withdrawn)
{
    if (const auto stop = m_analysisStops.find(withdrawn.id()); stop != m_analysisStops.end()) {
        stop->request_stop();
        m_analysisStops.erase(stop);
    }
}

void Store::stopAnalyses()
{
    // A stop source shares its state with the tokens taken from it, so the request still reaches
    // the jobs after the map is emptied.
    for (std::stop_source& stop : m_analysisStops)
        stop.request_stop();
    m_analysisStops.clear();
}

int Store::queueWidthFor(int cores) { return AnalysisWorkers::defaultCount(cores); }

int Store::queueWidth() const
{
    return m_queue.maxThreadCount();
}

int Store::indexOf(const QUuid& id) const
{
    return id.isNull() ? -1 : int(m_indexById.value(id, -1));
}

void Store::setSelection(const QUuid& id)
{
    // `previous` may name a track that has already left the list, as after removeSelected().
    const QUuid previous = std::exchange(m_selection, indexOf(id) >= 0 ? id : QUuid());
    emit selectionChanged(previous);
    emit changed();
}

Track* Store::selected() const
{
    // Looked up anew each time: while tracksRemoved is being emitted, the selection can still hold
    // the removed id, and this then gives null.
    const int index = indexOf(m_selection);
    return index >= 0 ? m_tracks[index].get() : nullptr;
}

void Store::forget(const Track& removed)
{
    stopAnalysis(removed);
    m_indexById.remove(removed.id());
    m_identityKeys.remove(AudioFiles::identityKey(removed.path()));
    // A done or failed track was already counted off in finish(); taking it off again would leave
    // the count too low.
    if (removed.isPending())
        --m_pendingCount;
}

void Store::add(const QStringList& paths)
{
    // Relative paths (a command line's) are anchored now: a track's location
    // must not depend on a later working folder. Otherwise kept as given.
    QStringList absolute;
    for (const QString& path : paths)
        absolute << LocalPath::absolute(path);
    const QStringList taken = AudioFiles::expandNew(absolute, m_identityKeys);
    if (taken.isEmpty())
        return;

    // Only the new tracks are touched, so adding to a long list costs what is added.
    const int first = int(m_tracks.size());
    // With 3 tracks listed and 2 taken, first is 3 and last is 4.
    const int last = first + int(taken.size()) - 1;
    emit tracksAboutToBeInserted(first, last);
    for (const QString& path : taken) {
        auto track = std::make_shared<Track>(path);
        // The size before the append is the position the track is about to get.
        m_indexById.insert(track->id(), m_tracks.size());
        m_tracks.append(std::move(track));
        ++m_pendingCount;
    }
    emit tracksInserted(first, last);
    emit tracksChanged();
    emit changed();

    if (m_selection.isNull())
        setSelection(m_tracks[first]->id());
    for (int i = first; i <= last; ++i)
        enqueue(m_tracks[i]);
}

void Store::enqueue(const std::shared_ptr<Track>& track)
{
    std::stop_source stop;
    // Entered before the job starts, so that a job still waiting can be stopped too.
    m_analysisStops.insert(track->id(), stop);
    auto* job = new AnalysisJob(track, this, m_analyze, m_inbox, stop.get_token());
    PoolHandOver::give(job);
    // Equal priorities keep the queue first-in, first-out.
    m_queue.start(job);
}

void Store::addDropped(const QStringList& paths)
{
    // With the store as context, Qt drops calls still queued when the store is destroyed.
    for (const QString& path : paths)
        QMetaObject::invokeMethod(
            this, [this, path] { add({path}); }, Qt::QueuedConnection);
}

void Store::browse()
{
    const QStringList chosen = m_chooseFilesToAdd();
    if (!chosen.isEmpty())
        add(chosen);
}

void Store::move(int step)
{
    if (m_tracks.isEmpty())
        return;
    // Widened so that a large step cannot overflow. With nothing selected, a step of 1 gives -1 +
    // 1 = 0, the first track; a step of -1 gives -2, clamped to 0 as well.
    const qint64 target = qint64(indexOf(m_selection)) + step;
    const qint64 clamped = std::max<qint64>(0, std::min<qint64>(target, m_tracks.size() - 1));
    setSelection(m_tracks[clamped]->id());
}

void Store::removeSelected()
{
    const int index = indexOf(m_selection);
    if (index < 0)
        return;
    if (m_preview.isBusyWith(m_selection))
        m_preview.stop();
    emit tracksAboutToBeRemoved(index, index);
    // Comes before removeAt(), while the list still holds the track that the reference points to.
    forget(*m_tracks[index]);
    m_tracks.removeAt(index);
    // Later tracks move down one: with position 1 of four removed, those from 2 and 3 are now
    // indexed 1 and 2.
    for (qsizetype i = index; i < m_tracks.size(); ++i)
        m_indexById[m_tracks[i]->id()] = i;
    emit tracksRemoved(index, index);
    emit tracksChanged();
    emit changed();
    // Removing position 3 of four leaves three tracks, so min(3, 2) selects position 2, the new
    // last.
    if (m_tracks.isEmpty())
        setSelection({});
    else
        setSelection(m_tracks[std::min<qsizetype>(index, m_tracks.size() - 1)]->id());
}

void Store::clear()
{
    m_queue.clear();
    stopAnalyses();
    m_preview.stop();
    if (!m_tracks.isEmpty()) {
        const int last = int(m_tracks.size()) - 1;
        emit tracksAboutToBeRemoved(0, last);
        m_tracks.clear();
        m_indexById.clear();
        m_identityKeys.clear();
        // Outcomes of stopped analyses may still arrive; finish() finds their ids unlisted and
        // leaves this at zero.
        m_pendingCount = 0;
        emit tracksRemoved(0, last);
    }
    emit tracksChanged();
    emit changed();
    setSelection({});
}

void Store::finish(Track& track, const std::optional<TrackAnalysis>& analysis)
{
    m_analysisStops.remove(track.id());
    // Counted before the track tells of its end, so that its listeners read
    // the count that goes with it.
    const bool listed = indexOf(track.id()) >= 0;
    if (listed)
        --m_pendingCount;
    if (analysis)
        track.setDone(*analysis);
    else
        track.setState(Track::State::failed);
    if (listed)
        emit changed();
}

void Store::togglePlay()
{
    if (const Track* track = selected())
        m_preview.toggle(*track);
}

void Store::copy(const QString& text)
{
    m_copyToClipboard(text);
    m_toast.flash(QStringLiteral("Copied  ") + text);
}

void Store::exportCSV()
{
    // The set is fixed before the dialog opens; a finished analysis never
    // leaves `done`, so every track in it is still analysed afterwards.
    QList<std::shared_ptr<Track>> analysed;
    // Shared pointers keep these tracks alive even if they leave the list while the dialog is
    // open.
    std::copy_if(m_tracks.cbegin(), m_tracks.cend(), std::back_inserter(analysed),
                 [](const auto& track) { return track->state() == Track::State::done; });
    if (analysed.isEmpty())
        return;
    const QString target = m_chooseExportPath();
    if (target.isEmpty())
        return;

    QByteArray text = CsvFormat::header();
    // The tempo factor is read only now, so a change made while the dialog was open is exported.
    for (const auto& track : std::as_const(analysed))
        text += CsvFormat::line(track->path(), *track->result(), track->bpmFactor());

    // A count rather than a flag, because a second export can be asked for before the first is
    // written.
    ++m_exportsRunning;
    // The answer may come after the store is gone; the guarded pointer is then null.
    m_writeExport(target, std::move(text), [store = QPointer<Store>(this)](bool written) {
        if (!store)
            return;
        --store->m_exportsRunning;
        store->m_toast.flash(written ? QStringLiteral("Exported") : QStringLiteral("Couldn't save"));
    });
}

void Store::setBpmFactor(const QUuid& id, double factor)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    // The factor is taken as given, and the stored analysis stays unscaled: 174 BPM with 0.5 reads
    // as 87 through Track::bpm().
    m_tracks[index]->setBpmFactor(factor);
    emit changed();
}

void Store::reveal(const Track& track)
{
    m_revealFile(track);
}

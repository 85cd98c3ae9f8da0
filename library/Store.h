#pragma once

#include "library/AnalysisJob.h"
#include "library/DelayedTask.h"
#include "library/MainThreadInbox.h"
#include "library/Preview.h"
#include "library/Toast.h"
#include "library/Track.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

// The application model: the ordered tracks and the selection, with the
// preview and the toast it owns. Lives on the main thread and is only used
// there; the views read it and change it through its operations only.
//
// Observation: every assignment to tracks or selection emits its own signal
// and then changed(), even when the value did not change. changed() also
// follows every listed track's finished analysis and every tempo factor set,
// so views that show values over all tracks (pendingCount) redraw on it. A
// track's own changes are its own signals; the preview and the toast have
// theirs.
class Store : public QObject {
    Q_OBJECT

public:
    // What the store needs from outside, every member required. The
    // application fills them with the real ones (the engine, the dialogs,
    // the sound output, the file manager, the clipboard, the export's
    // writer, the event loop's timer); tests with fakes.
    struct Services {
        Analyzer analyze;
        // Files and folders picked to add, in the dialog's order; empty when cancelled.
        std::function<QStringList()> chooseFilesToAdd;
        // Where to write the export; empty when cancelled.
        std::function<QString()> chooseExportPath;
        // Opens the file for a preview without holding up the caller.
        Preview::Open openPlayer;
        // Shows the track's file in the desktop's file manager.
        std::function<void(const Track& track)> revealFile;
        // Puts the text on the clipboard in place of what it held.
        std::function<void(const QString& text)> copyToClipboard;
        // Replaces the file at `path` with `contents` away from the main
        // thread (a slow or dead network folder must not freeze the window),
        // one write after the other in the order asked, then gives `written`
        // whether the file durably holds them, on the main thread in a later
        // turn of its loop.
        std::function<void(const QString& path, QByteArray contents, std::function<void(bool written)> written)>
            writeExport;
        std::unique_ptr<DelayedTask> toastWork;
    };

    explicit Store(Services services, QObject* parent = nullptr);
    // Withdraws waiting analyses, stops the running ones and waits for them.
    ~Store() override;

    // Withdraws the analyses not yet started, stops the running ones and
    // gives them up to `grace` to end. False when some still run: the
    // process should then end without destroying the store, since a read
    // that never returns (a dead network mount) would keep it waiting for
    // good.
    bool finishAnalyses(std::chrono::milliseconds grace);

    // Analyses that run at once on a machine with `cores` processor cores.
    static int queueWidthFor(int cores);
    int queueWidth() const;

    // In the order of adding; never re-sorted.
    const QList<std::shared_ptr<Track>>& tracks() const { return m_tracks; }
    // Position of the track with this id in tracks(), -1 when absent. Constant time.
    int indexOf(const QUuid& id) const;

    // Null when nothing is selected; otherwise always a listed track's id.
    QUuid selection() const { return m_selection; }
    // An id that is not in the list selects nothing.
    void setSelection(const QUuid& id);
    Track* selected() const;

    // Tracks still queued or analysing. Kept as analyses end: constant time.
    int pendingCount() const { return m_pendingCount; }

    // Expands folders, keeps new audio files, appends one queued track each,
    // selects the first new one when nothing was selected, queues analyses.
    void add(const QStringList& paths);
    // The local files of a drop: each becomes its own add(), posted to the
    // event loop, so that the drop returns at once.
    void addDropped(const QStringList& paths);
    // The open dialog; one add() with everything picked.
    void browse();

    // Steps the selection, clamped to the list; nothing selected counts as -1.
    void move(int step);
    // The next track takes the removed one's place (the new last at the end).
    // Stops the preview when it is busy with the removed track, and its analysis.
    void removeSelected();
    // Withdraws analyses not yet started, stops the running ones and the
    // preview, empties the list.
    void clear();

    // Ends an analysis with its outcome (absent when the file could not be
    // read): the track becomes done or failed. Posted by the track's job to
    // the main thread; a track no longer listed takes it unseen by the
    // store's counts.
    void finish(Track& track, const std::optional<TrackAnalysis>& analysis);

    Preview& preview() { return m_preview; }
    const Preview& preview() const { return m_preview; }
    // The selected track's preview, as Preview::toggle; nothing without a selection.
    void togglePlay();

    Toast& toast() { return m_toast; }
    const Toast& toast() const { return m_toast; }
    // Puts the text on the clipboard and shows "Copied  " + text.
    void copy(const QString& text);

    // Writes the analysed tracks to a CSV file picked in the save dialog.
    // The text is made at once; the file is written by the export's writer
    // and "Exported" or "Couldn't save" shows when it is done. An export
    // asked for while one is written is written after it.
    void exportCSV();
    // An export is being written.
    bool exporting() const { return m_exportsRunning > 0; }

    // The user's halving or doubling of a listed track's tempo (0.5, 1.0 or
    // 2.0); an id that is not listed changes nothing.
    void setBpmFactor(const QUuid& id, double factor);

    // Shows the track's file in the file manager.
    void reveal(const Track& track);

signals:
    // Around each change of tracks(), in the manner of Qt's item models: the
    // positions first..last are about to be filled or emptied, then were.
    void tracksAboutToBeInserted(int first, int last);
    void tracksInserted(int first, int last);
    void tracksAboutToBeRemoved(int first, int last);
    void tracksRemoved(int first, int last);
    // After each of the above, for views that only care about the whole list.
    void tracksChanged();
    // `previous` is the selection before, which may have left the list.
    void selectionChanged(const QUuid& previous);
    void changed();

private:
    // Asks the running and waiting analyses of withdrawn tracks to stop.
    void stopAnalysis(const Track& withdrawn);
    void stopAnalyses();
    // The store's bookkeeping of a track that leaves the list.
    void forget(const Track& removed);
    void enqueue(const std::shared_ptr<Track>& track);

    Analyzer m_analyze;
    std::function<QStringList()> m_chooseFilesToAdd;
    std::function<QString()> m_chooseExportPath;
    std::function<void(const Track&)> m_revealFile;
    std::function<void(const QString&)> m_copyToClipboard;
    decltype(Services::writeExport) m_writeExport;

    QList<std::shared_ptr<Track>> m_tracks;
    // Kept with m_tracks, so that per-track updates of a long list stay cheap.
    QHash<QUuid, qsizetype> m_indexById;
    // The listed tracks' AudioFiles::identityKey, so that adding skips them.
    QSet<QString> m_identityKeys;
    int m_pendingCount = 0;
    // The stop of each analysis not yet ended, by track id.
    QHash<QUuid, std::stop_source> m_analysisStops;
    QUuid m_selection;
    int m_exportsRunning = 0;
    Preview m_preview;
    Toast m_toast;
    // Before the queue: destroyed after it, once no job can post any more.
    MainThreadInbox m_inbox;
    QThreadPool m_queue;
};

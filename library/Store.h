#pragma once

#include "library/AnalysisJob.h"
#include "library/DelayedTask.h"
#include "library/MainThreadInbox.h"
#include "library/PreviewPlayer.h"
#include "library/Track.h"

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
#include <stop_token>

// The application model: the ordered tracks, the selection, the preview and
// the toast. Lives on the main thread and is only used there; the views read
// it and change it through its operations only.
//
// Observation: every assignment to tracks, selection, playing or toast emits
// its own signal and then changed(), even when the value did not change.
// changed() also follows every finished analysis and every tempo factor set,
// so views that show values over all tracks (pendingCount) redraw on it.
// trackChanged(track) forwards the state and factor assignments of the
// tracks in the list, for precise row updates.
class Store : public QObject {
    Q_OBJECT

public:
    // The animation that goes with a change of the toast.
    enum class ToastMotion {
        appear,    // eases out
        disappear, // eases in
    };
    Q_ENUM(ToastMotion)

    // What the store needs from outside, every member required. The
    // application fills them with the real ones (the engine, the dialogs,
    // the sound output, the file manager, the event loop's timer); tests
    // with fakes.
    using PlayerOpened = std::function<void(std::unique_ptr<PreviewPlayer> player)>;
    struct Services {
        Analyzer analyze;
        // Files and folders picked to add, in the dialog's order; empty when cancelled.
        std::function<QStringList()> chooseFilesToAdd;
        // Where to write the export; empty when cancelled.
        std::function<QString()> chooseExportPath;
        // Opens the file for a preview without holding up the caller (a file
        // on a dead network mount may never answer), then gives `opened` the
        // player, or null when the file cannot be played, on the main thread.
        std::function<void(const QString& path, PlayerOpened opened)> openPlayer;
        // Shows the track's file in the desktop's file manager.
        std::function<void(const Track& track)> revealFile;
        std::unique_ptr<DelayedTask> toastWork;
    };

    static constexpr std::chrono::milliseconds toastDuration{1400};

    explicit Store(Services services, QObject* parent = nullptr);
    // Withdraws waiting analyses, stops the running ones and waits for them.
    ~Store() override;

    // Withdraws the analyses not yet started, stops the running ones and
    // gives them up to `grace` to end. False when some still run: the process should then end
    // without destroying the store, since a read that never returns (a dead
    // network mount) would keep it waiting for good.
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

    // The track whose preview was last started; null when none.
    QUuid playing() const { return m_playing; }
    // Empty when no toast is shown.
    QString toast() const { return m_toast; }
    // Tracks still queued or analysing. Kept as states change: constant time.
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
    // Its analysis is stopped.
    void removeSelected();
    // Withdraws analyses not yet started, stops the running ones and the
    // preview, empties the list.
    void clear();

    // Starts the selected track's preview, or stops it when it is the one
    // playing or being opened. The preview starts once its file is open, or
    // "Can't play" shows; a stop or another start before then drops it.
    void togglePlay();
    void stop();

    // Puts the text on the clipboard and shows "Copied  " + text.
    void copy(const QString& text);
    // Shows the text; it goes toastDuration after the last flash.
    void flash(const QString& text);

    // Writes the analysed tracks to a CSV file picked in the save dialog.
    // The text is made at once; the file is written away from the main
    // thread, durably, and "Exported" or "Couldn't save" shows when it is
    // done. An export asked for while one is written is written after it.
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
    void selectionChanged();
    void playingChanged();
    void toastChanged(Store::ToastMotion motion);
    void trackChanged(Track* track);
    void changed();

private:
    friend class AnalysisJob;
    // Each ended analysis, listed or not, changes the values over all tracks.
    void analysisEnded(const Track& analysed);
    // Asks the running and waiting analyses of withdrawn tracks to stop.
    void stopAnalysis(const Track& withdrawn);
    void stopAnalyses();
    // Forwards a listed track's changes; forget() undoes it and its bookkeeping.
    void follow(Track* listed);
    void forget(const Track& removed);
    void setPlaying(const QUuid& id);
    void setToast(const QString& text, ToastMotion motion);
    void enqueue(const std::shared_ptr<Track>& track);

    Analyzer m_analyze;
    std::function<QStringList()> m_chooseFilesToAdd;
    std::function<QString()> m_chooseExportPath;
    std::function<void(const QString&, PlayerOpened)> m_openPlayer;
    std::function<void(const Track&)> m_revealFile;

    QList<std::shared_ptr<Track>> m_tracks;
    // Kept with m_tracks, so that per-track updates of a long list stay cheap.
    QHash<QUuid, qsizetype> m_indexById;
    // The listed tracks' AudioFiles::identityKey, so that adding skips them.
    QSet<QString> m_identityKeys;
    int m_pendingCount = 0;
    // The stop of each analysis not yet ended, by track id.
    QHash<QUuid, std::stop_source> m_analysisStops;
    QUuid m_selection;
    QUuid m_playing;
    QString m_toast;
    // Before the queue: destroyed after it, once no job can post any more.
    MainThreadInbox m_inbox;
    QThreadPool m_queue;
    std::unique_ptr<PreviewPlayer> m_player;
    // The track whose preview is being opened, and the number of the open:
    // only the latest one may start.
    QUuid m_opening;
    quint64 m_openings = 0;
    int m_exportsRunning = 0;
    std::unique_ptr<DelayedTask> m_toastWork;
};

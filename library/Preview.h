#pragma once

#include "library/PreviewPlayer.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

class Track;

// The preview of one track at a time. A start opens the track's file
// through `open`, which does not hold up the caller (a file on a dead
// network mount may never answer), and plays it once it is open; a stop or
// another start before then drops that open, so only the latest start may
// play. Main thread. Every assignment of the playing track emits
// playingChanged(), even when it stays the same.
class Preview : public QObject {
    Q_OBJECT

public:
    // Gives `opened` the player, or null when the file cannot be played, on
    // the main thread.
    using Open = std::function<void(const QString& path, PreviewPlayer::Opened opened)>;

    explicit Preview(Open open, QObject* parent = nullptr);

    // The track whose preview was last started; null when none.
    QUuid playing() const { return m_playing; }
    // The track is playing, or its file is being opened for that.
    bool isBusyWith(const QUuid& id) const { return !id.isNull() && (m_playing == id || m_opening == id); }

    // Starts the track's preview, or stops it when the preview is busy with it.
    void toggle(const Track& track);
    void stop();

signals:
    void playingChanged();
    // A started file turned out not to be playable.
    void unplayable();

private:
    void setPlaying(const QUuid& id);

    Open m_open;
    std::unique_ptr<PreviewPlayer> m_player;
    QUuid m_playing;
    // The track whose file is being opened, and the number of the open:
    // only the latest one may start.
    QUuid m_opening;
    quint64 m_openings = 0;
};

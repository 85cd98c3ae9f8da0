/*
 * Keeps at most one player and lets only the latest start use its result: each callback compares
 * its own number with m_openings.
 */
#include "library/Preview.h"

#include "library/Track.h"

#include <QPointer>

#include <utility>

Preview::Preview(Open open, QObject* parent) : QObject(parent), m_open(std::move(open))
{
    Q_ASSERT(m_open);
}

void Preview::toggle(const Track& track)
{
    const QUuid id = track.id();
    // Asked before stop(), which clears both ids it looks at.
    const bool wasBusy = isBusyWith(id);
    stop();
    if (wasBusy)
        return;
    // From 0, a first toggle opens as number 2; toggling another track makes it 4, so the callback
    // holding 2 drops its player.
    const quint64 opening = ++m_openings;
    m_opening = id;
    m_open(track.path(), [preview = QPointer<Preview>(this), id, opening](std::unique_ptr<PreviewPlayer> player) {
        if (!preview || preview->m_openings != opening)
            return; // stopped, or another preview asked for since
        preview->m_opening = QUuid();
        if (!player) {
            emit preview->unplayable();
            return;
        }
        preview->m_player = std::move(player);
        preview->m_player->play();
        preview->setPlaying(id);
    });
}

void Preview::stop()
{
    ++m_openings; // an open still running is dropped when it ends
    m_opening = QUuid();
    if (m_player) {
        m_player->stop();
        m_player.reset();
    }
    setPlaying({});
}

void Preview::setPlaying(const QUuid& id)
{
    m_playing = id;
    emit playingChanged();
}

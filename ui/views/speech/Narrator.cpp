/*
 * Turns changes of the store, its toast, its preview and the selected track into messages for the
 * announcer. A single-shot timer gathers additions into one count, and a repeating one reports
 * progress while tracks are pending. checkFinished() starts and stops the progress reports, and
 * discards a count not yet said when the closing message takes its place. Two connections follow
 * the selected track and are replaced whenever the selection moves to another.
 */
#include "ui/views/speech/Narrator.h"

#include "library/Store.h"
#include "library/Track.h"
#include "notation/Fmt.h"
#include "ui/views/speech/Announcer.h"
#include "ui/views/list/TrackListModel.h"

#include <algorithm>

Narrator::Narrator(Store& store, Announcer& announcer, std::function<bool()> rowHasFocus, QObject* parent)
    : QObject(parent), m_store(store), m_announcer(announcer), m_rowHasFocus(std::move(rowHasFocus))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleTime);
    connect(&m_settle, &QTimer::timeout, this, &Narrator::sayAdded);
    m_progress.setInterval(progressInterval);
    connect(&m_progress, &QTimer::timeout, this, &Narrator::sayProgress);

    connect(&m_store.toast(), &Toast::changed, this, [this](Toast::Motion motion) {
        // Other motions of the toast stay silent, so its text is spoken as it appears and not
        // again as it leaves.
        if (motion == Toast::Motion::appear)
            m_announcer.say(m_store.toast().text());
    });
    connect(&m_store.preview(), &Preview::playingChanged, this, &Narrator::sayPlaying);
    // A drop arrives as several adds: their files are counted together.
    connect(&m_store, &Store::tracksInserted, this, [this](int first, int last) {
        // Both ends are included: rows 3 to 5 add three. Starting the timer again restarts its
        // wait, so the count is said only after settleTime without a further insertion.
        m_added += last - first + 1;
        m_settle.start();
    });
    connect(&m_store, &Store::changed, this, &Narrator::checkFinished);
    connect(&m_store, &Store::selectionChanged, this, &Narrator::followSelection);
    // Picks up a selection made before the narrator existed, for which no signal will come.
    followSelection();
}

QString Narrator::progressText(int analysed, int total)
{
    return QStringLiteral("Analysed %1 of %2").arg(analysed).arg(total);
}

QString Narrator::finishedText(int total, int failed)
{
    // Unreadable files are part of the total: five files with two failures give "All 5 files
    // analysed, 2 couldn't be read".
    QString text = total == 1 ? QStringLiteral("The file is analysed") : QStringLiteral("All %1 files analysed").arg(total);
    if (failed > 0)
        text += failed == 1 ? QStringLiteral(", 1 couldn't be read") : QStringLiteral(", %1 couldn't be read").arg(failed);
    return text;
}

QString Narrator::tempoText(double bpm, double factor)
{
    const QString tempo = QStringLiteral("Tempo %1 BPM").arg(QString::fromStdString(Fmt::bpm(bpm)));
    if (factor < 1.0)
        return tempo + QStringLiteral(", halved");
    if (factor > 1.0)
        return tempo + QStringLiteral(", doubled");
    return tempo + QStringLiteral(", as detected");
}

void Narrator::sayPlaying()
{
    const int row = m_store.indexOf(m_store.preview().playing());
    // A negative row means that no listed track is playing. Going straight from one track to
    // another says only the new name, and m_wasPlaying keeps "Stopped" from being said when no
    // start was announced.
    if (row >= 0) {
        m_announcer.say(QStringLiteral("Playing %1").arg(m_store.tracks()[row]->name()));
        m_wasPlaying = true;
    } else if (m_wasPlaying) {
        m_announcer.say(QStringLiteral("Stopped"));
        m_wasPlaying = false;
    }
}

void Narrator::sayAdded()
{
    if (m_added <= 0)
        return;
    m_announcer.say(m_added == 1 ? QStringLiteral("1 file added") : QStringLiteral("%1 files added").arg(m_added));
    m_added = 0;
}

void Narrator::sayProgress()
{
    const int total = int(m_store.tracks().size());
    // With twelve tracks and five pending, this says "Analysed 7 of 12".
    if (m_store.pendingCount() > 0 && total > 0)
        m_announcer.say(progressText(total - m_store.pendingCount(), total));
}

void Narrator::checkFinished()
{
    const bool analysing = m_store.pendingCount() > 0;
    // Acts only when the pending count leaves or reaches zero; changes in between must not restart
    // the progress timer, or its interval might never run out.
    if (analysing == m_analysing)
        return;
    m_analysing = analysing;
    if (analysing) {
        m_progress.start();
        return;
    }
    m_progress.stop();
    const auto& tracks = m_store.tracks();
    if (tracks.isEmpty())
        return; // cleared, not finished
    // Files analysed before their count was said need only the end said:
    // a second message would cut the first short.
    m_settle.stop();
    m_added = 0;
    const auto failed = std::count_if(tracks.cbegin(), tracks.cend(),
                                      [](const auto& track) { return track->state() == Track::State::failed; });
    m_announcer.say(finishedText(int(tracks.size()), int(failed)));
}

void Narrator::followSelection()
{
    Track* track = m_store.selected();
    if (track == m_selected)
        return;
    // Without this, the track left behind would go on being spoken for. On the first call both
    // connections are still empty, and disconnecting them does nothing.
    disconnect(m_stateConnection);
    disconnect(m_factorConnection);
    m_selected = track;
    if (!track)
        return;
    m_stateConnection = connect(track, &Track::stateChanged, this, &Narrator::selectedStateChanged);
    m_factorConnection = connect(track, &Track::bpmFactorChanged, this, &Narrator::selectedFactorChanged);
}

void Narrator::selectedStateChanged()
{
    // Focus is asked for at the moment of the change, so a result arriving while the row lacks it
    // goes unsaid here.
    if (!m_selected || !m_rowHasFocus())
        return;
    const Track::State state = m_selected->state();
    // The waiting and analysing states are passed over; only an outcome is read out, in the same
    // words as the row itself.
    if (state == Track::State::done || state == Track::State::failed)
        m_announcer.say(TrackListModel::accessibleText(*m_selected));
}

void Narrator::selectedFactorChanged()
{
    // Before there is a result there is no tempo to speak of. Unlike a state change, this is said
    // wherever the focus is.
    if (m_selected && m_selected->result())
        m_announcer.say(tempoText(m_selected->bpm().value_or(0.0), m_selected->bpmFactor()));
}

#include "library/Track.h"

#include "files/LocalPath.h"

#include <QFileInfo>

#include <cassert>
#include <utility>

Track::Track(QString path) : m_id(QUuid::createUuid()), m_path(std::move(path)) {}

void Track::setState(State state)
{
    assert(state != State::done);
    m_state = state;
    emit stateChanged();
}

void Track::setDone(const TrackAnalysis& analysis)
{
    m_analysis = analysis;
    m_state = State::done;
    emit stateChanged();
}

void Track::setBpmFactor(double factor)
{
    m_bpmFactor = factor;
    emit bpmFactorChanged();
}

QString Track::fileName() const
{
    return LocalPath::displayable(QFileInfo(m_path).fileName());
}

QString Track::name() const
{
    // Only the last extension goes. A name that is all extension (".wav",
    // taken when given directly) stays whole rather than empty.
    const QString fileName = this->fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString Track::ext() const
{
    // The same text that decided the file counts as audio.
    const QString fileName = this->fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot >= 0 ? fileName.mid(dot + 1).toUpper() : QString();
}

std::optional<TrackAnalysis> Track::result() const
{
    if (m_state != State::done)
        return std::nullopt;
    return m_analysis;
}

std::optional<double> Track::bpm() const
{
    if (m_state != State::done)
        return std::nullopt;
    return m_analysis.bpm * m_bpmFactor;
}

bool Track::isPending() const
{
    return m_state == State::queued || m_state == State::analyzing;
}

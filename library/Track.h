#pragma once

#include "engine/TrackAnalysis.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// One audio file in the library. Lives on the main thread; only `path` and
// `id` may be read from a worker (they never change). Every assignment to the
// state or the tempo factor notifies, even when the value stays the same, so
// the views that show the track redraw.
class Track : public QObject {
    Q_OBJECT

public:
    enum class State {
        queued,
        analyzing,
        done,
        failed,
    };

    // A fresh random id, `queued`, factor 1.0. Touches no file.
    explicit Track(QString path);

    QUuid id() const { return m_id; }
    // The file as folder expansion produced it (absolute, not normalised).
    const QString& path() const { return m_path; }

    State state() const { return m_state; }
    // For queued, analyzing and failed; `done` always comes with its result.
    void setState(State state);
    void setDone(const TrackAnalysis& analysis);

    // 0.5, 1.0 or 2.0: the user's halving or doubling of the detected tempo.
    double bpmFactor() const { return m_bpmFactor; }
    void setBpmFactor(double factor);

    // Last path component as it may be shown: bytes that are not UTF-8 as U+FFFD.
    QString fileName() const;
    // That without its last extension ("Intro.edit" for Intro.edit.mp3).
    QString name() const;
    // Last extension, upper case; empty when there is none.
    QString ext() const;
    // The analysis when done, absent otherwise.
    std::optional<TrackAnalysis> result() const;
    // Detected tempo times the factor when done, absent otherwise.
    std::optional<double> bpm() const;
    // Queued or analyzing.
    bool isPending() const;

signals:
    void stateChanged();
    void bpmFactorChanged();

private:
    QUuid m_id;
    QString m_path;
    State m_state = State::queued;
    TrackAnalysis m_analysis; // meaningful only when done
    double m_bpmFactor = 1.0;
};

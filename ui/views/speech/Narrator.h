#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

class Announcer;
class Store;
class Track;

// What a screen reader user learns without moving the focus, said through
// the announcer:
//
//   - every toast ("Exported", "Couldn't save", "Copied  Am 128");
//   - the preview starting ("Playing Intro") and stopping ("Stopped");
//   - files added ("12 files added"), then while any are analysed, every
//     progressInterval, how many are done ("Analysed 40 of 150"), and at
//     the end "All 150 files analysed", with the ones that could not be read
//     counted;
//   - the selected track's result as it arrives, while the list has the
//     keyboard focus (the row the reader is on);
//   - the selected track's tempo after the factor changed ("Tempo 60 BPM,
//     halved").
class Narrator : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds settleTime{800};
    static constexpr std::chrono::seconds progressInterval{15};

    // `rowHasFocus` tells whether the list, and so the selected row, has the
    // keyboard focus.
    Narrator(Store& store, Announcer& announcer, std::function<bool()> rowHasFocus, QObject* parent = nullptr);

    // The texts said, for the store's state now.
    static QString progressText(int analysed, int total);
    static QString finishedText(int total, int failed);
    static QString tempoText(double bpm, double factor);

private:
    void followSelection();
    void sayPlaying();
    void sayAdded();
    void sayProgress();
    void checkFinished();
    void selectedStateChanged();
    void selectedFactorChanged();

    Store& m_store;
    Announcer& m_announcer;
    std::function<bool()> m_rowHasFocus;
    QPointer<Track> m_selected;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_factorConnection;
    bool m_wasPlaying = false;
    bool m_analysing = false;
    int m_added = 0;
    QTimer m_settle;
    QTimer m_progress;
};

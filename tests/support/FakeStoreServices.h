#pragma once

#include "library/DelayedTask.h"
#include "library/PreviewPlayer.h"
#include "library/Store.h"
#include "tools/fake-analysis/ScriptedAnalyzer.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

// Time moved by hand: a scheduled task runs when the clock reaches it, or at
// once by fire().
class ManualDelayedTask final : public DelayedTask {
public:
    void start(std::chrono::milliseconds delay, std::function<void()> task) override;
    void cancel() override { m_task = nullptr; }

    void advance(std::chrono::milliseconds by);
    // Runs the scheduled task now, whatever its delay.
    void fire();
    bool pending() const { return bool(m_task); }

private:
    std::chrono::milliseconds m_now{0};
    std::chrono::milliseconds m_due{0};
    std::function<void()> m_task;
};

// A silent player that writes "play <file>" and "stop <file>" into a shared
// log, and "drop <file>" when it goes if asked to.
class LoggingPlayer final : public PreviewPlayer {
public:
    enum class Drops {
        unlogged,
        logged,
    };
    LoggingPlayer(QString name, std::shared_ptr<QStringList> log, Drops drops);
    ~LoggingPlayer() override;
    void play() override { *m_log << "play " + m_name; }
    void stop() override { *m_log << "stop " + m_name; }

private:
    QString m_name;
    std::shared_ptr<QStringList> m_log;
    Drops m_drops;
};

// File names of the store's listed tracks, in list order.
QStringList listedFileNames(const Store& store);

// Every outside service of a store, faked: the scripted analyser; dialogs
// that answer `picks` and `exportTarget` and count their runs; players that
// log into `playerLog` (none for names starting with "unplayable"); reveals
// noted by track name in `revealed`; texts copied noted in `clipboard`; a
// toast timer moved by hand. Exports are written by the real writer, so that
// tests read the files it leaves. Outlives the stores it makes.
class FakeStoreServices {
public:
    explicit FakeStoreServices(ScriptedAnalyzer::Gate gate = ScriptedAnalyzer::Gate::waitNames,
                               LoggingPlayer::Drops drops = LoggingPlayer::Drops::unlogged);

    // The faked services, for a test that puts a real one in their place.
    Store::Services services();
    std::unique_ptr<Store> makeStore() { return std::make_unique<Store>(services()); }
    // Lets every waiting analysis end; call before a store is destroyed.
    void releaseAnalyses() { analyzer->open(); }

    std::shared_ptr<ScriptedAnalyzer> analyzer;
    QStringList picks;
    QString exportTarget;
    int openDialogRuns = 0;
    int saveDialogRuns = 0;
    std::shared_ptr<QStringList> playerLog = std::make_shared<QStringList>();
    QStringList revealed;
    QStringList clipboard;
    // That of the last services made.
    ManualDelayedTask* toastTimer = nullptr;

private:
    LoggingPlayer::Drops m_drops;
};

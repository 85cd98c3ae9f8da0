#pragma once

#include "DelayedTask.h"
#include "PreviewPlayer.h"
#include "Result.h"
#include "Store.h"
#include "TrackAnalysis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

// A toast timer that never fires by itself.
class IdleDelayedTask final : public DelayedTask {
public:
    void start(std::chrono::milliseconds, std::function<void()>) override {}
    void cancel() override {}
};

// A silent player that notes "play <file>" and "stop <file>".
class NotingPlayer final : public PreviewPlayer {
public:
    NotingPlayer(QString name, std::shared_ptr<QStringList> log) : m_name(std::move(name)), m_log(std::move(log)) {}
    void play() override { *m_log << "play " + m_name; }
    void stop() override { *m_log << "stop " + m_name; }

private:
    QString m_name;
    std::shared_ptr<QStringList> m_log;
};

// A store whose outside services are faked: every file analyses to A minor
// at 120 BPM except names starting with "slow", which stay analysing until
// the store goes; the dialogs answer what the test put in `picks` and
// `exportTarget` and count their runs; previews are noted in `playerLog`.
struct FakeStoreServices {
    QStringList picks;
    QString exportTarget;
    int openDialogRuns = 0;
    int saveDialogRuns = 0;
    std::shared_ptr<QStringList> playerLog = std::make_shared<QStringList>();
    std::shared_ptr<std::atomic<bool>> release = std::make_shared<std::atomic<bool>>(false);

    std::unique_ptr<Store> makeStore()
    {
        Store::Services services;
        services.analyze = [release = release](const std::filesystem::path& path) -> Result<TrackAnalysis> {
            if (QFileInfo(QString::fromStdString(path.string())).fileName().startsWith("slow")) {
                while (!release->load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return ZovraError::unreadable;
            }
            TrackAnalysis analysis;
            analysis.key = {9, Mode::minor};
            analysis.keyStrength = 0.8;
            analysis.alt.pitchClass = 0;
            analysis.bpm = 120.0;
            analysis.duration = 200.0;
            return analysis;
        };
        services.chooseFilesToAdd = [this] {
            ++openDialogRuns;
            return picks;
        };
        services.chooseExportPath = [this] {
            ++saveDialogRuns;
            return exportTarget;
        };
        services.openPlayer = [log = playerLog](const QString& path) -> std::unique_ptr<PreviewPlayer> {
            return std::make_unique<NotingPlayer>(QFileInfo(path).fileName(), log);
        };
        services.toastWork = std::make_unique<IdleDelayedTask>();
        return std::make_unique<Store>(std::move(services));
    }

    // Lets the slow analyses end; call before the store is destroyed.
    void releaseSlowAnalyses() { release->store(true); }
};

// Creates a small file under `root`; returns its absolute path.
inline QString touchFile(const QTemporaryDir& root, const QString& name)
{
    const QString path = QDir(root.path()).absoluteFilePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
    return path;
}

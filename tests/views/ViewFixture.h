#pragma once

#include "DelayedTask.h"
#include "PreviewPlayer.h"
#include "Store.h"
#include "RevealFile.h"
#include "Track.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

// Analyses made up from the file name: "bad…" fails, "wait…" stays in
// analysis until opened, anything else is done at once as A minor, 64 BPM,
// 3:25 long, runner-up C major.
class ScriptedAnalyzer {
public:
    Result<TrackAnalysis> operator()(const std::filesystem::path& path)
    {
        const std::string name = path.filename().string();
        if (name.rfind("wait", 0) == 0) {
            std::unique_lock lock(m_mutex);
            m_opened.wait(lock, [this] { return m_open; });
        }
        if (name.rfind("bad", 0) == 0)
            return ZovraError::unreadable;
        TrackAnalysis a;
        a.key = {9, Mode::minor};
        a.keyStrength = 0.55;
        a.alt = {0, Mode::major};
        a.bpm = 64;
        a.duration = 205;
        return a;
    }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// The toast's timer, moved by hand.
class HandTimer final : public DelayedTask {
public:
    void start(std::chrono::milliseconds, std::function<void()> task) override { m_task = std::move(task); }
    void cancel() override { m_task = nullptr; }
    void fire()
    {
        if (m_task)
            std::exchange(m_task, nullptr)();
    }

private:
    std::function<void()> m_task;
};

class SilentPlayer final : public PreviewPlayer {
public:
    void play() override {}
    void stop() override {}
};

// A store whose dialogs, player, toast timer and analyses are scripted, with
// its files in a fresh temporary folder, and a log of reveal requests.
class ViewFixture : public testing::Test {
protected:
    ViewFixture()
    {
        Store::Services services;
        services.analyze = [a = m_analyzer](const std::filesystem::path& p) { return (*a)(p); };
        services.chooseFilesToAdd = [this] {
            ++m_openDialogRuns;
            return m_dialogPicks;
        };
        services.chooseExportPath = [] { return QString(); };
        services.openPlayer = [](const QString&) { return std::make_unique<SilentPlayer>(); };
        auto timer = std::make_unique<HandTimer>();
        m_toastTimer = timer.get();
        services.toastWork = std::move(timer);
        m_store = std::make_unique<Store>(std::move(services));
    }

    ~ViewFixture() override
    {
        m_analyzer->open();
        m_store.reset();
    }

    QString file(const QString& name)
    {
        QFile f(m_root.filePath(name));
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    }

    // Adds the named files and waits until every analysis that can end has ended.
    void add(const QStringList& names)
    {
        QStringList paths;
        for (const QString& name : names)
            paths << file(name);
        m_store->add(paths);
        settle();
    }

    // Waits until no track is left queued behind a finished analysis.
    void settle()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (const auto& t : m_store->tracks())
                if (t->state() == Track::State::queued ||
                    (t->state() == Track::State::analyzing && !t->name().startsWith("wait")))
                    return false;
            return true;
        }));
    }

    Track& track(int row) { return *m_store->tracks()[row]; }

    RevealFile revealLog()
    {
        return [this](const Track& t) { m_revealed << t.name(); };
    }

    QTemporaryDir m_tmp;
    QDir m_root{m_tmp.path()};
    std::shared_ptr<ScriptedAnalyzer> m_analyzer = std::make_shared<ScriptedAnalyzer>();
    QStringList m_dialogPicks;
    int m_openDialogRuns = 0;
    HandTimer* m_toastTimer = nullptr;
    QStringList m_revealed;
    std::unique_ptr<Store> m_store;
};

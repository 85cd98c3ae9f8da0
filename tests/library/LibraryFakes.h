#pragma once

#include "DelayedTask.h"
#include "LocalPath.h"
#include "PreviewPlayer.h"
#include "Result.h"
#include "TrackAnalysis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <condition_variable>
#include <ostream>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Creates a small file (and its folders) under root; returns its absolute path.
inline QString touch(const QDir& root, const QString& relativePath, const QByteArray& content = "x")
{
    const QString path = root.absoluteFilePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

// Runs posted tasks until the condition holds; false after five seconds.
template <class Condition>
bool eventually(Condition condition)
{
    return QTest::qWaitFor(condition, 5000);
}

// Time moved by hand: a scheduled task runs when the clock reaches it.
class ManualDelayedTask final : public DelayedTask {
public:
    void start(std::chrono::milliseconds delay, std::function<void()> task) override
    {
        m_due = m_now + delay;
        m_task = std::move(task);
    }
    void cancel() override { m_task = nullptr; }

    void advance(std::chrono::milliseconds by)
    {
        m_now += by;
        if (m_task && m_due <= m_now)
            std::exchange(m_task, nullptr)();
    }
    bool pending() const { return bool(m_task); }

private:
    std::chrono::milliseconds m_now{0};
    std::chrono::milliseconds m_due{0};
    std::function<void()> m_task;
};

// A silent player that writes what happens to it into a shared log.
class LoggingPlayer final : public PreviewPlayer {
public:
    LoggingPlayer(QString name, std::shared_ptr<QStringList> log) : m_name(std::move(name)), m_log(std::move(log)) {}
    ~LoggingPlayer() override { *m_log << "drop " + m_name; }
    void play() override { *m_log << "play " + m_name; }
    void stop() override { *m_log << "stop " + m_name; }

private:
    QString m_name;
    std::shared_ptr<QStringList> m_log;
};

// An analyser whose calls wait until the test releases them by file name
// (as LocalPath decodes it, every byte kept). The result is a fixed
// analysis; names starting with "bad" fail.
class GatedAnalyzer {
public:
    Result<TrackAnalysis> operator()(const std::filesystem::path& path)
    {
        const QString name = LocalPath::fromFileSystem(path.filename());
        std::unique_lock lock(m_mutex);
        m_started << name;
        m_maxRunning = std::max(m_maxRunning, ++m_running);
        m_released.wait(lock, [&] { return m_open || m_releasedNames.contains(name); });
        --m_running;
        if (name.startsWith("bad"))
            return ZovraError::unreadable;
        TrackAnalysis analysis;
        analysis.key = {9, Mode::minor};
        analysis.bpm = 64;
        analysis.duration = 205;
        return analysis;
    }

    void release(const QString& name)
    {
        std::lock_guard lock(m_mutex);
        m_releasedNames.insert(name);
        m_released.notify_all();
    }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_released.notify_all();
    }
    QStringList started() const
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }
    int maxRunning() const
    {
        std::lock_guard lock(m_mutex);
        return m_maxRunning;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    QStringList m_started;
    QSet<QString> m_releasedNames;
    bool m_open = false;
    int m_running = 0;
    int m_maxRunning = 0;
};

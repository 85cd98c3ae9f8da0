#include "tests/support/FakeStoreServices.h"

#include "library/Track.h"
#include "files/LocalPath.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

TrackAnalysis aMinorAnalysis()
{
    TrackAnalysis analysis;
    analysis.key = {9, Mode::minor};
    analysis.keyStrength = 0.55;
    analysis.alt = {0, Mode::major};
    analysis.bpm = 64;
    analysis.duration = 205;
    return analysis;
}

QStringList listedFileNames(const Store& store)
{
    QStringList names;
    for (const auto& track : store.tracks())
        names << QFileInfo(track->path()).fileName();
    return names;
}

void ManualDelayedTask::start(std::chrono::milliseconds delay, std::function<void()> task)
{
    m_due = m_now + delay;
    m_task = std::move(task);
}

void ManualDelayedTask::advance(std::chrono::milliseconds by)
{
    m_now += by;
    if (m_task && m_due <= m_now)
        std::exchange(m_task, nullptr)();
}

void ManualDelayedTask::fire()
{
    if (m_task)
        std::exchange(m_task, nullptr)();
}

LoggingPlayer::LoggingPlayer(QString name, std::shared_ptr<QStringList> log, Drops drops)
    : m_name(std::move(name)), m_log(std::move(log)), m_drops(drops)
{
}

LoggingPlayer::~LoggingPlayer()
{
    if (m_drops == Drops::logged)
        *m_log << "drop " + m_name;
}

Result<TrackAnalysis> ScriptedAnalyzer::operator()(const std::filesystem::path& path)
{
    const QString name = LocalPath::fromFileSystem(path.filename());
    std::unique_lock lock(m_mutex);
    m_started << name;
    m_maxRunning = std::max(m_maxRunning, ++m_running);
    m_leastNice = std::min(m_leastNice, getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
    if (m_gate == Gate::everyFile || name.startsWith("wait"))
        m_released.wait(lock, [&] { return m_open || m_releasedNames.contains(name); });
    --m_running;
    if (name.startsWith("bad"))
        return ZovraError::unreadable;
    return result;
}

int ScriptedAnalyzer::leastNice() const
{
    std::lock_guard lock(m_mutex);
    return m_leastNice;
}

void ScriptedAnalyzer::release(const QString& name)
{
    std::lock_guard lock(m_mutex);
    m_releasedNames.insert(name);
    m_released.notify_all();
}

void ScriptedAnalyzer::open()
{
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_released.notify_all();
}

QStringList ScriptedAnalyzer::started() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

int ScriptedAnalyzer::maxRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_maxRunning;
}

FakeStoreServices::FakeStoreServices(ScriptedAnalyzer::Gate gate, LoggingPlayer::Drops drops)
    : analyzer(std::make_shared<ScriptedAnalyzer>(gate)), m_drops(drops)
{
}

Store::Services FakeStoreServices::services()
{
    Store::Services services;
    services.analyze = [analyzer = analyzer](const std::filesystem::path& path, std::stop_token) { return (*analyzer)(path); };
    services.chooseFilesToAdd = [this] {
        ++openDialogRuns;
        return picks;
    };
    services.chooseExportPath = [this] {
        ++saveDialogRuns;
        return exportTarget;
    };
    // At once, as a file on a local disk opens.
    services.openPlayer = [log = playerLog, drops = m_drops](const QString& path, const Store::PlayerOpened& opened) {
        const QString name = QFileInfo(path).fileName();
        if (name.startsWith("unplayable"))
            opened(nullptr);
        else
            opened(std::make_unique<LoggingPlayer>(name, log, drops));
    };
    services.revealFile = [this](const Track& track) { revealed << track.name(); };
    auto timer = std::make_unique<ManualDelayedTask>();
    toastTimer = timer.get();
    services.toastWork = std::move(timer);
    return services;
}

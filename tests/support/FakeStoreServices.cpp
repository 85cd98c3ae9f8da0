/*
 * Builds a store's outside services out of recorders and canned answers, so a test can drive the
 * store and then read what it asked for. The callbacks write into the public members of
 * FakeStoreServices or the shared player log, which the test reads. Toasts wait on a timer that
 * the test moves itself.
 */
#include "tests/support/FakeStoreServices.h"

#include "library/ExportWriter.h"
#include "library/Track.h"

#include <QFileInfo>

#include <utility>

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
    // The member is emptied before the task runs, so a task that calls start() again keeps its new
    // schedule. After start(3000 ms) at 0, advance(2000) runs nothing and advance(1000) runs it,
    // as 3000 <= 3000.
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

FakeStoreServices::FakeStoreServices(ScriptedAnalyzer::Gate gate, LoggingPlayer::Drops drops)
    : analyzer(std::make_shared<ScriptedAnalyzer>(gate)), m_drops(drops)
{
}

Store::Services FakeStoreServices::services()
{
    Store::Services services;
    // Holds its own share of the analyser, while the dialog callbacks hold a bare `this`.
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
    services.openPlayer = [log = playerLog, drops = m_drops](const QString& path, const PreviewPlayer::Opened& opened) {
        const QString name = QFileInfo(path).fileName();
        // Either answer arrives before openPlayer returns; a null player stands for a file that
        // cannot be played.
        if (name.startsWith("unplayable"))
            opened(nullptr);
        else
            opened(std::make_unique<LoggingPlayer>(name, log, drops));
    };
    services.revealFile = [this](const Track& track) { revealed << track.name(); };
    services.copyToClipboard = [this](const QString& text) { clipboard << text; };
    services.writeExport = &ExportWriter::write;
    auto timer = std::make_unique<ManualDelayedTask>();
    // Taken before the move empties `timer`; this pointer owns nothing, and each call to
    // services() replaces it.
    toastTimer = timer.get();
    services.toastWork = std::move(timer);
    return services;
}

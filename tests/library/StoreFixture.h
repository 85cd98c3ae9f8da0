#pragma once

#include "LibraryFakes.h"
#include "LocalPath.h"
#include "Store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

// A store with every outside service faked: gated analyses (closed until the
// test opens them), scripted dialogs, a logging player and a hand-moved
// toast clock. Files live in a fresh temporary folder.
class StoreFixture : public testing::Test {
protected:
    StoreFixture()
    {
        Store::Services services;
        services.analyze = [analyzer = m_analyzer](const std::filesystem::path& path) { return (*analyzer)(path); };
        services.chooseFilesToAdd = [this] {
            ++m_openDialogRuns;
            return m_dialogPicks;
        };
        services.chooseExportPath = [this] {
            ++m_saveDialogRuns;
            return m_exportTarget;
        };
        services.openPlayer = [log = m_playerLog](const QString& path) -> std::unique_ptr<PreviewPlayer> {
            const QString name = QFileInfo(path).fileName();
            if (name.startsWith("unplayable"))
                return nullptr;
            return std::make_unique<LoggingPlayer>(name, log);
        };
        auto toastTimer = std::make_unique<ManualDelayedTask>();
        m_toastTimer = toastTimer.get();
        services.toastWork = std::move(toastTimer);
        m_store = std::make_unique<Store>(std::move(services));
    }

    ~StoreFixture() override
    {
        // Running analyses must be able to finish before the store waits for them.
        m_analyzer->open();
        m_store.reset();
        // QTemporaryDir cannot see names that are not UTF-8; this removes them too.
        std::error_code error;
        std::filesystem::remove_all(LocalPath::toFileSystem(m_tmp.path()), error);
    }

    QString file(const QString& relativePath) { return touch(m_root, relativePath); }
    QString path(const QString& relativePath) const { return m_root.absoluteFilePath(relativePath); }

    // File names of the listed tracks, in list order.
    QStringList names() const
    {
        QStringList result;
        for (const auto& track : m_store->tracks())
            result << QFileInfo(track->url()).fileName();
        return result;
    }

    // Index of the selected track, -1 when none.
    int selectedIndex() const { return m_store->indexOf(m_store->selection()); }

    // Lets every analysis run and waits until the list has none pending.
    bool finishAnalyses()
    {
        m_analyzer->open();
        return eventually([&] { return m_store->pendingCount() == 0; });
    }

    QTemporaryDir m_tmp;
    QDir m_root{m_tmp.path()};
    std::shared_ptr<GatedAnalyzer> m_analyzer = std::make_shared<GatedAnalyzer>();
    std::shared_ptr<QStringList> m_playerLog = std::make_shared<QStringList>();
    QStringList m_dialogPicks;
    int m_openDialogRuns = 0;
    QString m_exportTarget;
    int m_saveDialogRuns = 0;
    ManualDelayedTask* m_toastTimer = nullptr;
    std::unique_ptr<Store> m_store;
};

#pragma once

#include "library/Store.h"
#include "files/LocalPath.h"
#include "tests/support/FakeStoreServices.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

// A store with every outside service faked, every analysis held until the
// test releases it, and the player's drops logged. Files live in a fresh
// temporary folder.
class StoreFixture : public testing::Test {
protected:
    ~StoreFixture() override
    {
        // Running analyses must be able to finish before the store waits for them.
        m_services.releaseAnalyses();
        m_store.reset();
        // QTemporaryDir cannot see names that are not UTF-8; this removes them too.
        std::error_code error;
        std::filesystem::remove_all(LocalPath::toFileSystem(m_tmp.path()), error);
    }

    QString file(const QString& relativePath) { return touch(m_root, relativePath); }
    QString path(const QString& relativePath) const { return m_root.absoluteFilePath(relativePath); }

    // File names of the listed tracks, in list order.
    QStringList names() const { return listedFileNames(*m_store); }

    // Index of the selected track, -1 when none.
    int selectedIndex() const { return m_store->indexOf(m_store->selection()); }

    // Lets every analysis run and waits until the list has none pending.
    bool finishAnalyses()
    {
        m_services.releaseAnalyses();
        return eventually([&] { return m_store->pendingCount() == 0; });
    }

    QTemporaryDir m_tmp;
    QDir m_root{m_tmp.path()};
    FakeStoreServices m_services{ScriptedAnalyzer::Gate::everyFile, LoggingPlayer::Drops::logged};
    std::unique_ptr<Store> m_store = m_services.makeStore();
};

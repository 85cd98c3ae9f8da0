#pragma once

#include "library/Store.h"
#include "library/Track.h"
#include "tests/support/FakeStoreServices.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// A store whose services are faked (analyses of "wait…" files held until the
// test releases them), with its files in a fresh temporary folder.
class ViewFixture : public testing::Test {
protected:
    ~ViewFixture() override
    {
        m_services.releaseAnalyses();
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
        EXPECT_TRUE(eventually([&] {
            for (const auto& t : m_store->tracks())
                if (t->state() == Track::State::queued || (t->state() == Track::State::analyzing && !t->name().startsWith("wait")))
                    return false;
            return true;
        }));
    }

    Track& track(int row) { return *m_store->tracks()[row]; }

    QTemporaryDir m_tmp;
    QDir m_root{m_tmp.path()};
    FakeStoreServices m_services;
    std::unique_ptr<Store> m_store = m_services.makeStore();
};

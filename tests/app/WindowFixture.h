#pragma once

#include "app/window/MainWindow.h"
#include "tests/support/FakeStoreServices.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A store on faked services, a folder for its files, and a window over it:
// the main window, or a bare widget for suites that build their own.
template <class Window = MainWindow>
class WindowFixture : public testing::Test {
protected:
    WindowFixture() : m_store(m_services.makeStore()) {}
    ~WindowFixture() override
    {
        m_window.reset();
        m_services.releaseAnalyses();
    }

    // Shows the window and waits until it is the active one.
    void showActive()
    {
        m_window->show();
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Adds files of these names from the folder and waits until the fake has
    // analysed them all; false if it has not.
    [[nodiscard]] bool addAnalysed(const QStringList& names)
    {
        QStringList paths;
        for (const QString& name : names)
            paths << touch(m_dir.path(), name);
        m_store->add(paths);
        return eventually([this] { return m_store->pendingCount() == 0; });
    }

    QTemporaryDir m_dir;
    FakeStoreServices m_services;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<Window> m_window;
};

// Calls `act` with the open popup menu every 20 ms from the moment one opens
// until `act` returns true (having closed it, or pressed its way out). A menu
// runs an event loop of its own, so the key or click that opens it returns
// only once it is closed: set this up first.
class OpenMenuWatch {
public:
    explicit OpenMenuWatch(std::function<bool(QMenu&)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu && m_act(*menu))
                m_poll.stop();
        });
        m_poll.start(20);
    }

private:
    std::function<bool(QMenu&)> m_act;
    QTimer m_poll;
};

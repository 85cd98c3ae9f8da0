#include "AppFakes.h"
#include "ApplicationShell.h"
#include "MainWindow.h"
#include "Palette.h"

#include <QApplication>
#include <QStyle>

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList names(const Store& store)
{
    QStringList result;
    for (const auto& track : store.tracks())
        result << QFileInfo(track->url()).fileName();
    return result;
}

TEST(ApplicationShell, AddsTheCommandLinesFilesThenThoseOfLaterLaunches)
{
    QTemporaryDir dir;
    touchFile(dir, "b.wav");
    touchFile(dir, "a.wav");
    const QString c = touchFile(dir, "c.flac");
    const QString socket = QDir(dir.path()).filePath("zovra.socket");

    ApplicationShell shell(socket);
    ASSERT_EQ(shell.start({"b.wav", "a.wav", "notes.txt"}, dir.path()), ApplicationShell::Start::running);
    ASSERT_NE(shell.window(), nullptr);
    EXPECT_TRUE(shell.window()->isVisible());
    EXPECT_EQ(shell.window()->size(), QSize(1040, 680));
    // Dark whatever the desktop says: dialogs and menus too.
    EXPECT_EQ(QApplication::style()->name(), "fusion");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Palette::bg());
    EXPECT_EQ(QApplication::palette().color(QPalette::Text), Palette::text());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    Store& store = Store::shared();
    EXPECT_EQ(names(store), QStringList({"b.wav", "a.wav"}));

    shell.window()->showMinimized();
    QProcess later;
    later.start(ZOVRA_INSTANCE_PROBE, {socket, "1", c});
    EXPECT_TRUE(QTest::qWaitFor([&] { return later.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(QString::fromUtf8(later.readAllStandardOutput()).trimmed(), "handed-over");
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.tracks().size() == 3; }, 60000));
    EXPECT_EQ(names(store), QStringList({"b.wav", "a.wav", "c.flac"}));
    EXPECT_FALSE(shell.window()->isMinimized());

    store.clear();
}

} // namespace

/*
 * Follows files from a command line to the store, whichever process they were given to. A running
 * shell takes its own arguments first, then those a second process sends over the socket, and a
 * launch can also hand its paths over before it builds a shell. The first two tests put the socket
 * in their own temporary folder, so they meet no other instance. The last test reads the user's
 * time out of startup ids.
 */
#include "app/ApplicationShell.h"
#include "app/window/MainWindow.h"
#include "app/instance/WindowActivation.h"
#include "tests/support/FakeStoreServices.h"
#include "tests/support/TestFiles.h"
#include "ui/theme/Palette.h"

#include <QApplication>
#include <QProcess>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

namespace {

// A second process starts and hands its files over: far longer than the usual
// wait under the sanitizers on a busy machine.
constexpr int launchTimeoutMs = 60000;

TEST(ApplicationShell, AddsTheCommandLinesFilesThenThoseOfLaterLaunches)
{
    QTemporaryDir dir;
    touch(dir.path(), "b.wav");
    touch(dir.path(), "a.wav");
    const QString c = touch(dir.path(), "c.flac");
    const QString socket = QDir(dir.path()).filePath("zovra.socket");

    ApplicationShell shell(socket);
    // Relative names are looked up in the folder given as second argument. The list keeps the
    // order of the command line, b before a, and leaves out notes.txt, which was never created.
    ASSERT_EQ(shell.start({"b.wav", "a.wav", "notes.txt"}, dir.path()), ApplicationShell::Start::running);
    ASSERT_NE(shell.window(), nullptr);
    EXPECT_TRUE(shell.window()->isVisible());
    EXPECT_EQ(shell.window()->size(), QSize(1040, 680));
    // Dark whatever the desktop says: dialogs and menus too.
    // The toolkit's Fusion, in the app's own look.
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name(), "fusion");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Palette::bg());
    EXPECT_EQ(QApplication::palette().color(QPalette::Text), Palette::text());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    Store& store = shell.store();
    EXPECT_EQ(listedFileNames(store), QStringList({"b.wav", "a.wav"}));

    // Minimised first, so that the check after the hand-over shows that a later launch brings the
    // window back.
    shell.window()->showMinimized();
    QProcess later;
    later.start(ZOVRA_INSTANCE_PROBE, {socket, "1", c});
    EXPECT_TRUE(eventually([&] { return later.state() == QProcess::NotRunning; }, launchTimeoutMs));
    EXPECT_EQ(QString::fromUtf8(later.readAllStandardOutput()).trimmed(), "handed-over");
    // The probe may end before its file is in the store, so the track is waited for separately.
    EXPECT_TRUE(eventually([&] { return store.tracks().size() == 3; }, launchTimeoutMs));
    EXPECT_EQ(listedFileNames(store), QStringList({"b.wav", "a.wav", "c.flac"}));
    EXPECT_FALSE(shell.window()->isMinimized());

    store.clear();
}

// Before the toolkit starts, only a command line of paths is handed over:
// the toolkit's own options would be taken for files.
TEST(ApplicationShell, HandsOverEarlyOnlyACommandLineOfPaths)
{
    QTemporaryDir dir;
    const QString socket = QDir(dir.path()).filePath("zovra.socket");
    const QString a = touch(dir.path(), "a.wav");
    EXPECT_FALSE(ApplicationShell::handOverEarly({"a.wav"}, dir.path(), {}, socket)); // nobody listens

    SingleInstance running(socket);
    ASSERT_EQ(running.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&running, &SingleInstance::pathsReceived);
    EXPECT_FALSE(ApplicationShell::handOverEarly({"-platform", "xcb", "a.wav"}, dir.path(), {}, socket));
    EXPECT_EQ(received.count(), 0);

    // The listener lives on this thread and needs its event loop to answer, so the launch runs on
    // another one while this thread keeps polling. Calling it here would block the side it waits
    // for.
    auto launch = std::async(std::launch::async,
                             [&] { return ApplicationShell::handOverEarly({"a.wav"}, dir.path(), "token-1", socket); });
    ASSERT_TRUE(eventually([&] { return launch.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                           launchTimeoutMs));
    EXPECT_TRUE(launch.get());
    ASSERT_TRUE(eventually([&] { return received.count() >= 1; }, launchTimeoutMs));
    EXPECT_EQ(received.first()[0].toStringList(), QStringList{a});
    EXPECT_EQ(received.first()[1].toByteArray(), "token-1");
}

TEST(WindowActivation, TheUsersTimeComesFromTheStartupId)
{
    // Only digits that follow the last _TIME and run to the end of the id count: "12x" gives 0, as
    // do a missing number and a missing mark.
    const std::pair<QByteArray, quint32> cases[] = {
        {"openbox-1234-host-xterm-0_TIME98765", 98765},
        {"e2e_TIME1_TIME42", 42}, // the last one counts
        {"2b7cc1fa-8d4e-4a9e-b1b6-0c0ffee00001", 0},
        {"host_TIME", 0},
        {"host_TIME12x", 0},
        {"", 0},
    };
    for (const auto& [id, time] : cases)
        EXPECT_EQ(WindowActivation::startupTime(id), time) << id.toStdString();
}

} // namespace

/*
 * Checks that revealing a track asks the desktop's file manager over D-Bus to select it, and that
 * the containing folder is opened instead when no such service answers. main starts a private bus
 * and puts its address into the environment before the tests run, so the code under test and the
 * fixture's own connection meet on the same bus. The fakes record what reaches them while events
 * are processed, hence the waits with eventually.
 */
#include "library/FileManager.h"
#include "library/Track.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The desktop's file manager as seen over D-Bus, recording what it was asked.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;
    QStringList startupIds;

public slots:
    // Exported under its own name and signature, so both are part of the D-Bus contract: an array
    // of strings, then a string.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        shown << uris;
        startupIds << startupId;
    }
};

// Stands in for the desktop's URL opener (the folder fallback).
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

QProcess* privateBus = nullptr;
QString privateBusAddress;

class FileManagerReveal : public testing::Test {
protected:
    void SetUp() override
    {
        // Still empty if main found no dbus-daemon or read no address from it within five seconds.
        if (privateBusAddress.isEmpty())
            GTEST_SKIP() << "needs dbus-daemon for a private session bus";
        // Takes over file URLs inside this process, so the fallback lands in m_opener and opens no
        // window.
        QDesktopServices::setUrlHandler("file", &m_opener, "open");
        // A second, named connection plays the file manager's side. The service name stays unowned
        // until a test registers it, which is what the fallback test relies on.
        m_fileManagerSide = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(privateBusAddress, "fileManagerSide"));
        ASSERT_TRUE(m_fileManagerSide->isConnected());
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("file");
        // TearDown also runs after a skipped SetUp, when there is no connection to undo.
        if (m_fileManagerSide) {
            m_fileManagerSide->unregisterService("org.freedesktop.FileManager1");
            m_fileManagerSide->unregisterObject("/org/freedesktop/FileManager1");
            // The handle goes before the name is disconnected, so the next SetUp can connect
            // afresh under that name.
            m_fileManagerSide.reset();
            QDBusConnection::disconnectFromBus("fileManagerSide");
        }
    }

    OpenedUrls m_opener;
    FakeFileManager m_fileManager;
    std::unique_ptr<QDBusConnection> m_fileManagerSide;
};

// With the startup id that lets its window come forward.
TEST_F(FileManagerReveal, AsksTheFileManagerToSelectTheFile)
{
    // The object is exported before the name is claimed, so a caller that finds the service also
    // finds ShowItems.
    ASSERT_TRUE(m_fileManagerSide->registerObject("/org/freedesktop/FileManager1", &m_fileManager,
                                                  QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(m_fileManagerSide->registerService("org.freedesktop.FileManager1"));
    // The # must travel escaped: left bare in a URI it starts a fragment, and the path would end
    // at "/music/My Set ".
    const Track track("/music/My Set #1/intro, edit.mp3");

    FileManager::reveal(track, "zovra-4242-host-1_TIME1234");

    ASSERT_TRUE(eventually([&] { return !m_fileManager.shown.isEmpty(); }));
    ASSERT_EQ(m_fileManager.shown.size(), 1);
    ASSERT_EQ(m_fileManager.shown[0].size(), 1);
    EXPECT_EQ(QUrl(m_fileManager.shown[0][0]).toLocalFile(), "/music/My Set #1/intro, edit.mp3");
    EXPECT_EQ(m_fileManager.startupIds, QStringList{"zovra-4242-host-1_TIME1234"});
    // Leaves time for a folder opened in addition to show up; without the wait the empty list
    // would prove little.
    QTest::qWait(20);
    EXPECT_TRUE(m_opener.opened.isEmpty());
}

TEST_F(FileManagerReveal, OpensTheFolderWhenNoFileManagerAnswers)
{
    const Track track("/music/My Set #1/intro.mp3");

    FileManager::reveal(track, {});

    ASSERT_TRUE(eventually([&] { return !m_opener.opened.isEmpty(); }));
    EXPECT_EQ(m_opener.opened, QList<QUrl>{QUrl::fromLocalFile("/music/My Set #1")});
}

} // namespace

// A private session bus for the whole run, so no desktop service is touched.
int main(int argc, char** argv)
{
    // Has to be set before QApplication, which loads its platform plugin while it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);

    if (!QStandardPaths::findExecutable("dbus-daemon").isEmpty()) {
        privateBus = new QProcess(&app);
        // The address goes to descriptor 1, standard output, where readLine picks it up; without
        // forking the daemon stays the process that kill ends.
        privateBus->start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (privateBus->waitForReadyRead(5000))
            privateBusAddress = QString::fromUtf8(privateBus->readLine()).trimmed();
        // Must come before the first use of the session bus, whose address is read on connecting.
        qputenv("DBUS_SESSION_BUS_ADDRESS", privateBusAddress.toUtf8());
    }
    const int result = RUN_ALL_TESTS();
    if (privateBus) {
        privateBus->kill();
        privateBus->waitForFinished();
    }
    return result;
}

#include "FileManagerTest.moc"

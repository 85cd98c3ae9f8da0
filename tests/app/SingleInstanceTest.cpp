#include "SingleInstance.h"

#include "LocalPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

namespace {

// Generous: the machine running the tests may be busy.
constexpr int processTimeoutMs = 60000;

class SingleInstanceTest : public testing::Test {
protected:
    QString socketPath() const { return QDir(m_dir.path()).filePath("zovra.socket"); }

    // Runs the probe to its end; its standard output, trimmed.
    QString runProbe(const QStringList& paths, int* exitCode = nullptr)
    {
        QProcess probe;
        probe.start(ZOVRA_INSTANCE_PROBE, QStringList{socketPath(), "1"} + paths);
        // The listening side needs its event loop to answer.
        const bool finished = QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, processTimeoutMs);
        EXPECT_TRUE(finished);
        if (exitCode)
            *exitCode = probe.exitCode();
        return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceTest, SecondProcessHandsItsPathsToTheFirst)
{
    SingleInstance first(socketPath());
    ASSERT_EQ(first.start({"/music/own.wav"}), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::pathsReceived);

    const QStringList paths{"/music/b.flac", "/music/a.mp3", QString::fromUtf8("/music/Über  two.wav"),
                            "/music/new\nline.aiff"};
    int exitCode = -1;
    EXPECT_EQ(runProbe(paths, &exitCode), "handed-over");
    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(received.count() == 1 || received.wait(processTimeoutMs));
    EXPECT_EQ(received.first().first().toStringList(), paths);

    // A launch without files only brings the window forward.
    EXPECT_EQ(runProbe({}), "handed-over");
    ASSERT_TRUE(received.count() == 2 || received.wait(processTimeoutMs));
    EXPECT_TRUE(received.last().first().toStringList().isEmpty());
}

// A name that is not UTF-8 keeps its bytes through the socket. The second
// launch runs on a thread of this process, as a probe's arguments would
// reach it as UTF-8 only.
TEST_F(SingleInstanceTest, NameThatIsNotUtf8IsHandedOverWithItsOwnBytes)
{
    SingleInstance first(socketPath());
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::pathsReceived);

    const QStringList paths{LocalPath::fromBytes("/music/caf\xe9.wav"), QString::fromUtf8("/music/caf\u00e9.wav")};
    auto second = std::async(std::launch::async, [&] { return SingleInstance(socketPath()).start(paths); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, processTimeoutMs));
    EXPECT_EQ(second.get(), SingleInstance::Role::handedOver);
    const QStringList got = received.first().first().toStringList();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(LocalPath::toBytes(got[0]), "/music/caf\xe9.wav");
    EXPECT_EQ(LocalPath::toBytes(got[1]), "/music/caf\xc3\xa9.wav");
}

TEST_F(SingleInstanceTest, FirstLaunchListensOnASocketOnlyTheUserCanUse)
{
    SingleInstance first(socketPath());
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    const QFileInfo socket(socketPath());
    ASSERT_TRUE(socket.exists());
    EXPECT_FALSE(socket.permissions()
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                    | QFile::ExeOther));
}

TEST_F(SingleInstanceTest, LeftoverSocketFileOfACrashedInstanceIsReplaced)
{
    QFile leftover(socketPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstance first(socketPath());
    EXPECT_EQ(first.start({}), SingleInstance::Role::primary);
}

// Requests no launch of ours sends are dropped without taking anything, and
// without reserving what their numbers claim; the next launch still gets
// through.
TEST_F(SingleInstanceTest, GarbageIsDroppedAndTheNextLaunchStillGetsThrough)
{
    SingleInstance first(socketPath());
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::pathsReceived);

    const QByteArray tag = QByteArray::fromHex("5a4f5633");
    const QByteArray garbage[] = {
        QByteArray(64, '\x7f'),
        tag + QByteArray::fromHex("ffffffff") + "/music/a.wav",  // a length past the cap
        tag + QByteArray::fromHex("00000005") + "a.wav",         // a path without its end
    };
    for (const QByteArray& bytes : garbage) {
        QLocalSocket intruder;
        intruder.connectToServer(socketPath());
        ASSERT_TRUE(intruder.waitForConnected(processTimeoutMs));
        intruder.write(bytes);
        intruder.flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return intruder.state() == QLocalSocket::UnconnectedState; },
                                    processTimeoutMs))
            << bytes.toHex().toStdString();
    }
    EXPECT_EQ(received.count(), 0);

    EXPECT_EQ(runProbe({"/music/a.wav"}), "handed-over");
    ASSERT_TRUE(received.count() == 1 || received.wait(processTimeoutMs));
    EXPECT_EQ(received.first().first().toStringList(), QStringList{"/music/a.wav"});
}

TEST_F(SingleInstanceTest, SimultaneousLaunchesMakeExactlyOneListener)
{
    constexpr int launches = 4;
    QList<QProcess*> probes;
    for (int i = 0; i < launches; ++i) {
        auto* probe = new QProcess;
        // The listener ends after hearing from the other three.
        probe->start(ZOVRA_INSTANCE_PROBE, {socketPath(), QString::number(launches - 1), QString("/music/%1.wav").arg(i)});
        probes << probe;
    }
    QStringList roles;
    int received = 0;
    for (QProcess* probe : probes) {
        EXPECT_TRUE(probe->waitForFinished(processTimeoutMs));
        const QStringList lines = QString::fromUtf8(probe->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            roles << lines.first();
        received += int(std::count_if(lines.cbegin(), lines.cend(), [](const QString& l) { return l.startsWith("received"); }));
        delete probe;
    }
    roles.sort();
    EXPECT_EQ(roles, QStringList({"handed-over", "handed-over", "handed-over", "primary"}));
    EXPECT_EQ(received, launches - 1);
}

} // namespace

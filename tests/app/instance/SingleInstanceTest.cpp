#include "app/instance/SingleInstance.h"

#include "files/LocalPath.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <iostream>
#include <optional>
#include <vector>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Generous: the machine running the tests may be busy.
constexpr int processTimeoutMs = 60000;

// A request as a launch sends it: tag, payload length, the activation token
// and each path, each with a zero byte.
QByteArray request(const QByteArray& payload, std::optional<quint32> declared = std::nullopt)
{
    QByteArray length(4, Qt::Uninitialized);
    qToBigEndian(declared.value_or(quint32(payload.size())), length.data());
    return QByteArray::fromHex("5a4f5635") + length + payload;
}

// A connection of the test's own, which sends what it is told.
std::unique_ptr<QLocalSocket> connectTo(const QString& socketPath, const QByteArray& bytes = {})
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(socketPath);
    EXPECT_TRUE(socket->waitForConnected(processTimeoutMs));
    socket->write(bytes);
    socket->flush();
    return socket;
}

bool closedByTheListener(QLocalSocket& socket)
{
    return eventually([&] { return socket.state() == QLocalSocket::UnconnectedState; }, processTimeoutMs);
}

// While it lives, every descriptor this process may still open is taken,
// so that opening one more fails with EMFILE.
class NoDescriptorsLeft {
public:
    NoDescriptorsLeft()
    {
        getrlimit(RLIMIT_NOFILE, &m_previous);
        // A lower limit, so that taking the rest is quick.
        const rlimit lower{std::min<rlim_t>(m_previous.rlim_cur, 4096), m_previous.rlim_max};
        setrlimit(RLIMIT_NOFILE, &lower);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_taken.push_back(fd);
    }
    ~NoDescriptorsLeft()
    {
        for (const int fd : m_taken)
            ::close(fd);
        setrlimit(RLIMIT_NOFILE, &m_previous);
    }
    NoDescriptorsLeft(const NoDescriptorsLeft&) = delete;
    NoDescriptorsLeft& operator=(const NoDescriptorsLeft&) = delete;

private:
    rlimit m_previous{};
    std::vector<int> m_taken;
};

class SingleInstanceTest : public testing::Test {
protected:
    QString socketPath() const { return QDir(m_dir.path()).filePath("zovra.socket"); }

    // Runs the probe to its end; its standard output, trimmed.
    QString runProbe(const QStringList& paths, int* exitCode = nullptr)
    {
        QProcess probe;
        probe.start(ZOVRA_INSTANCE_PROBE, QStringList{socketPath(), "1"} + paths);
        // The listening side needs its event loop to answer.
        const bool finished = eventually([&] { return probe.state() == QProcess::NotRunning; }, processTimeoutMs);
        EXPECT_TRUE(finished);
        if (exitCode)
            *exitCode = probe.exitCode();
        return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir m_dir;
};

// Where the socket goes: $XDG_RUNTIME_DIR when it is a private folder of
// this user's; otherwise zovra-<uid> in the temporary folder, made private
// by the launch, or no socket at all when that name is taken by something
// the launch cannot trust. Never a name anyone could have made first.
TEST(SingleInstanceSocketPath, OnlyInAFolderOfThisUserClosedToOthers)
{
    const QString own = QStringLiteral("zovra-%1").arg(::getuid());
    const auto makeFolder = [](const QString& path, mode_t mode) {
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), mode);
    };
    enum class Runtime {
        unset,
        privateFolder,
        openFolder,
        relative,
        colonFirst, // relative too, though Qt takes ":name" for absolute
    };
    enum class Expected {
        runtimeFolder,
        ownFolder,
        none,
    };
    struct Case {
        const char* setting;
        Runtime runtime;
        std::function<void(const QDir& temporary)> before; // what the temporary folder holds already
        Expected expected;
    };
    const auto nothing = [](const QDir&) {};
    const Case cases[] = {
        {"a private runtime folder", Runtime::privateFolder, nothing, Expected::runtimeFolder},
        {"no runtime folder", Runtime::unset, nothing, Expected::ownFolder},
        {"a runtime folder open to others", Runtime::openFolder, nothing, Expected::ownFolder},
        {"a relative runtime folder", Runtime::relative, nothing, Expected::ownFolder},
        {"a relative runtime folder that Qt takes for absolute", Runtime::colonFirst, nothing, Expected::ownFolder},
        {"own folder made earlier", Runtime::unset, [&](const QDir& t) { makeFolder(t.filePath(own), 0700); },
         Expected::ownFolder},
        {"own folder open to others", Runtime::unset, [&](const QDir& t) { makeFolder(t.filePath(own), 0755); },
         Expected::none},
        {"own name a link to a private folder", Runtime::unset,
         [&](const QDir& t) {
             makeFolder(t.filePath("elsewhere"), 0700);
             QFile::link(t.filePath("elsewhere"), t.filePath(own));
         },
         Expected::none},
        {"own name a file", Runtime::unset,
         [&](const QDir& t) {
             QFile file(t.filePath(own));
             file.open(QIODevice::WriteOnly);
         },
         Expected::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        QTemporaryDir dir;
        const QDir root(dir.path());
        makeFolder(root.filePath("temporary"), 0700);
        makeFolder(root.filePath("run"), 0700);
        makeFolder(root.filePath("open run"), 0755);
        // Private, and found from the working folder: only a relative name
        // could reach it.
        // (QDir::filePath would give ":run" back as it is.)
        makeFolder(root.path() + "/:run", 0700);
        const QString working = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(root.path()));
        const auto back = qScopeGuard([&] { QDir::setCurrent(working); });
        const QDir temporary(root.filePath("temporary"));
        c.before(temporary);
        const std::optional<std::string> runtime[] = {std::nullopt, QFile::encodeName(root.filePath("run")).toStdString(),
                                                      QFile::encodeName(root.filePath("open run")).toStdString(), "run",
                                                      ":run"};
        const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime[int(c.runtime)]);
        const ScopedEnvironment temporaryFolder("TMPDIR", QFile::encodeName(temporary.path()).toStdString());

        const QString socket = SingleInstance::defaultSocketPath();

        const QString expectedFolder[] = {root.filePath("run"), temporary.filePath(own), QString()};
        const QString& expected = expectedFolder[int(c.expected)];
        if (expected.isEmpty()) {
            EXPECT_EQ(socket, QString());
            EXPECT_EQ(SingleInstance(socket).start({"/music/a.wav"}), SingleInstance::Role::alone);
            continue;
        }
        EXPECT_EQ(QFileInfo(socket).path(), expected);
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(expected).constData(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    }
}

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
    ASSERT_TRUE(eventually([&] { return received.count() >= 1; }, processTimeoutMs));
    EXPECT_EQ(received.first().first().toStringList(), paths);

    // A launch without files only brings the window forward.
    EXPECT_EQ(runProbe({}), "handed-over");
    ASSERT_TRUE(eventually([&] { return received.count() >= 2; }, processTimeoutMs));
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
    ASSERT_TRUE(eventually([&] { return received.count() == 1; }, processTimeoutMs));
    EXPECT_EQ(second.get(), SingleInstance::Role::handedOver);
    const QStringList got = received.first().first().toStringList();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(LocalPath::toBytes(got[0]), "/music/caf\xe9.wav");
    EXPECT_EQ(LocalPath::toBytes(got[1]), "/music/caf\xc3\xa9.wav");
}

// The token the desktop gave the launch reaches the window, which needs it to
// come forward on Wayland; one that no desktop makes is dropped, the paths
// still taken. The launch needs no application object of its own.
TEST_F(SingleInstanceTest, ActivationTokenTravelsWithThePaths)
{
    SingleInstance first(socketPath());
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::pathsReceived);

    const std::pair<QByteArray, QByteArray> tokens[] = {
        {"gnome-shell/zovra/2417-3-host_TIME98765", "gnome-shell/zovra/2417-3-host_TIME98765"},
        {"2b7cc1fa-8d4e-4a9e-b1b6-0c0ffee00001", "2b7cc1fa-8d4e-4a9e-b1b6-0c0ffee00001"},
        {"", ""},
        {"two words", ""},
        {"quote\"d", ""},
        {"new\nline", ""},
        {QByteArray(1025, 'x'), ""},
    };
    for (const auto& [sent, expected] : tokens) {
        SCOPED_TRACE(sent.left(40).toStdString());
        auto launch = std::async(std::launch::async, [&, token = sent] {
            return SingleInstance::deliver(socketPath(), {"/music/a.wav"}, token);
        });
        ASSERT_TRUE(eventually([&] { return launch.wait_for(0s) == std::future_status::ready; },
                               processTimeoutMs));
        EXPECT_EQ(launch.get(), SingleInstance::Delivery::delivered);
        ASSERT_TRUE(eventually([&] { return received.count() >= 1; }, processTimeoutMs));
        const QList<QVariant> arguments = received.takeFirst();
        EXPECT_EQ(arguments[0].toStringList(), QStringList{"/music/a.wav"});
        EXPECT_EQ(arguments[1].toByteArray(), expected);
    }
    EXPECT_EQ(SingleInstance::deliver(QDir(m_dir.path()).filePath("nobody.socket"), {"/music/a.wav"}, {}),
              SingleInstance::Delivery::nobodyListening);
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

    const QByteArray tag = QByteArray::fromHex("5a4f5635");
    const QByteArray garbage[] = {
        QByteArray(64, '\x7f'),
        tag + QByteArray::fromHex("ffffffff") + "/music/a.wav",                             // a length past the cap
        tag + QByteArray::fromHex("00000005") + "a.wav",                                    // a path without its end
        tag + QByteArray::fromHex("00000000"),                                              // not even a token
        QByteArray::fromHex("5a4f5633") + QByteArray::fromHex("00000006") + "a.wav" + '\0', // older requests
        QByteArray::fromHex("5a4f5634") + QByteArray::fromHex("00000007") + '\0' + "a.wav" + '\0',
    };
    for (const QByteArray& bytes : garbage) {
        QLocalSocket intruder;
        intruder.connectToServer(socketPath());
        ASSERT_TRUE(intruder.waitForConnected(processTimeoutMs));
        intruder.write(bytes);
        intruder.flush();
        EXPECT_TRUE(eventually([&] { return intruder.state() == QLocalSocket::UnconnectedState; },
                               processTimeoutMs))
            << bytes.toHex().toStdString();
    }
    EXPECT_EQ(received.count(), 0);

    EXPECT_EQ(runProbe({"/music/a.wav"}), "handed-over");
    ASSERT_TRUE(eventually([&] { return received.count() >= 1; }, processTimeoutMs));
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

// A listener of another user's where this user's socket should be, taking
// anyone's requests, is told nothing; the launch runs its own window.
TEST_F(SingleInstanceTest, LaunchTellsNothingToAListenerOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can listen as another user";
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath());
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    int ready[2];
    int heard[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(heard), 0);

    // The stranger: a forked child that makes plain system calls only. It
    // passes on what it was sent, then answers as a window would.
    const pid_t stranger = ::fork();
    if (stranger == 0) {
        constexpr uid_t nobody = 65534;
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0
            || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener, 1) != 0 || ::write(ready[1], "r", 1) != 1)
            ::_exit(1);
        const int connection = ::accept(listener, nullptr, nullptr);
        char sent[4096];
        const ssize_t size = ::read(connection, sent, sizeof sent);
        if (size > 0 && ::write(heard[1], sent, size_t(size)) == size)
            ::send(connection, "k", 1, MSG_NOSIGNAL);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(heard[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the stranger does not listen";

    EXPECT_EQ(SingleInstance(socketPath()).start({"/music/secret.wav"}), SingleInstance::Role::alone);

    ::kill(stranger, SIGKILL);
    ::waitpid(stranger, nullptr, 0);
    char sent[4096];
    EXPECT_EQ(::read(heard[0], sent, sizeof sent), 0) << "the stranger was told something";
    ::close(ready[0]);
    ::close(heard[0]);
}

// Connections that do not deliver their request in time are closed, and
// their paths, if any, never taken.
TEST_F(SingleInstanceTest, ConnectionsHaveADeadline)
{
    SingleInstance first(socketPath());
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::pathsReceived);

    const QByteArray whole = request(QByteArray("token") + '\0' + "/music/a.wav" + '\0');
    const std::pair<const char*, QByteArray> stalls[] = {
        {"sends nothing", {}},
        {"sends half the header", whole.first(4)},
        {"sends part of its paths", whole.first(12)},
    };
    std::vector<std::unique_ptr<QLocalSocket>> connections;
    for (const auto& [stall, bytes] : stalls)
        connections.push_back(connectTo(socketPath(), bytes));
    for (size_t i = 0; i < connections.size(); ++i)
        EXPECT_TRUE(closedByTheListener(*connections[i])) << stalls[i].first;
    EXPECT_EQ(received.count(), 0);
}

// Once the window has answered, the launch is owed the final word: the
// connection stays open, however long the confirmation takes and however
// many connections come after it, the paths are taken on the confirmation
// only and said to be added only once they are. Connections past the cap
// wait their turn; a launch that cannot get one in its time learns it and
// opens its own window, and its paths are never taken by this one.
TEST_F(SingleInstanceTest, AnsweredConnectionsAreKeptAndTheCapMakesOthersWait)
{
    SingleInstance first(socketPath(), HandOverLimits{.deadline = 300ms, .connections = 2});
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    QStringList taken;
    QObject::connect(&first, &SingleInstance::pathsReceived, [&](const QStringList& paths) { taken += paths; });
    const auto answeredLaunch = [&](const char* path) {
        auto socket = connectTo(socketPath(), request(QByteArray(1, '\0') + path + '\0'));
        EXPECT_TRUE(eventually([&] { return socket->bytesAvailable() > 0; }, processTimeoutMs));
        EXPECT_EQ(socket->peek(1), "k");
        return socket;
    };
    std::vector<std::unique_ptr<QLocalSocket>> answered;
    answered.push_back(answeredLaunch("/music/a.wav"));
    answered.push_back(answeredLaunch("/music/b.wav"));

    // The cap is reached: a launch waits, gives up and opens its own window.
    auto late = std::async(std::launch::async,
                           [&] { return SingleInstance::deliver(socketPath(), {"/music/late.wav"}, {}, 500ms); });
    ASSERT_TRUE(eventually([&] { return late.wait_for(0s) == std::future_status::ready; }, processTimeoutMs));
    EXPECT_EQ(late.get(), SingleInstance::Delivery::failed);
    // Well past the deadline, with idle connections coming and going.
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 6; ++i)
        idle.push_back(connectTo(socketPath()));
    QTest::qWait(1000);
    for (const auto& socket : answered)
        EXPECT_EQ(socket->state(), QLocalSocket::ConnectedState);
    EXPECT_TRUE(taken.isEmpty());

    for (const auto& socket : answered) {
        socket->read(1);
        socket->putChar('c');
        socket->flush();
    }
    for (const auto& socket : answered) {
        ASSERT_TRUE(eventually([&] { return socket->bytesAvailable() > 0; }, processTimeoutMs));
        EXPECT_EQ(socket->read(1), "a");
    }
    EXPECT_EQ(taken, QStringList({"/music/a.wav", "/music/b.wav"}));

    // The launch that gave up is read once a place is free, and not taken.
    EXPECT_EQ(runProbe({"/music/next.wav"}), "handed-over");
    EXPECT_EQ(taken, QStringList({"/music/a.wav", "/music/b.wav", "/music/next.wav"}));
}

// A window that goes after the launch's confirmation but before its final
// word (it crashed, or was closed just then) may not have added the paths:
// the launch does not end as handed over, it opens its own window.
TEST_F(SingleInstanceTest, WindowThatGoesBeforeItsFinalWordLeavesTheLaunchToOpenItsOwn)
{
    QLocalServer window;
    ASSERT_TRUE(window.listen(socketPath()));
    auto launch = std::async(std::launch::async,
                             [&] { return SingleInstance::deliver(socketPath(), {"/music/a.wav"}, {}); });
    ASSERT_TRUE(window.waitForNewConnection(processTimeoutMs));
    QLocalSocket* connection = window.nextPendingConnection();
    const QByteArray expected = request(QByteArray(1, '\0') + "/music/a.wav" + '\0');
    QByteArray got;
    while (got.size() < expected.size() && connection->waitForReadyRead(processTimeoutMs))
        got += connection->readAll();
    EXPECT_EQ(got, expected);
    connection->putChar('k');
    connection->flush();
    ASSERT_TRUE(connection->waitForReadyRead(processTimeoutMs));
    EXPECT_EQ(connection->readAll(), "c");
    connection->abort();

    EXPECT_EQ(launch.get(), SingleInstance::Delivery::failed);
}

// What the requests being read declare is capped all together: a request
// that would pass the cap is refused, a smaller one still fits.
TEST_F(SingleInstanceTest, BytesInFlightAreCapped)
{
    SingleInstance first(socketPath(), HandOverLimits{.deadline = 1h, .bytesInFlight = 1000});
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::pathsReceived);

    const auto slow = connectTo(socketPath(), request("/music/", 600));
    const auto tooMuch = connectTo(socketPath(), request("/music/", 600));
    EXPECT_TRUE(closedByTheListener(*tooMuch));
    EXPECT_EQ(slow->state(), QLocalSocket::ConnectedState);

    EXPECT_EQ(runProbe({"/music/a.wav"}), "handed-over");
    ASSERT_TRUE(eventually([&] { return received.count() >= 1; }, processTimeoutMs));
    EXPECT_EQ(received.first().first().toStringList(), QStringList{"/music/a.wav"});
}

// Out of descriptors, the listener keeps its socket and takes the waiting
// launch once it can.
TEST_F(SingleInstanceTest, ListenerOutlivesRunningOutOfDescriptors)
{
    SingleInstance first(socketPath());
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::pathsReceived);

    const auto waiting = connectTo(socketPath(), request(QByteArray(1, '\0') + "/music/waited.wav" + '\0'));
    {
        const NoDescriptorsLeft none;
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_TRUE(eventually([&] { return waiting->bytesAvailable() > 0; }, processTimeoutMs))
        << "the waiting launch got no answer";
    EXPECT_TRUE(waiting->getChar(nullptr));
    waiting->putChar('c');
    waiting->flush();
    ASSERT_TRUE(eventually([&] { return received.count() >= 1; }, processTimeoutMs));
    EXPECT_EQ(received.first().first().toStringList(), QStringList{"/music/waited.wav"});

    EXPECT_EQ(runProbe({"/music/a.wav"}), "handed-over");
    ASSERT_TRUE(eventually([&] { return received.count() >= 2; }, processTimeoutMs));
}

// A launch that gave up on a busy window opens its own; the busy window,
// reading the request later, must not add the same files as well.
TEST_F(SingleInstanceTest, LaunchThatGaveUpIsNotAddedByTheBusyWindowToo)
{
    SingleInstance first(socketPath());
    ASSERT_EQ(first.start({}), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::pathsReceived);

    // This thread is the busy window: it runs no events until the launch is over.
    auto impatient = std::async(std::launch::async,
                                [&] { return SingleInstance(socketPath()).start({"/music/late.wav"}, {}, 300ms); });
    EXPECT_EQ(impatient.get(), SingleInstance::Role::alone);

    // Requests are read in the order they came: once the next launch is
    // through, the late one has been read as well.
    EXPECT_EQ(runProbe({"/music/next.wav"}), "handed-over");
    ASSERT_TRUE(eventually([&] { return received.count() >= 1; }, processTimeoutMs));
    QTest::qWait(0);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.first().first().toStringList(), QStringList{"/music/next.wav"});
}

} // namespace

namespace {

// Another process of the user's that keeps `count` connections open to the
// socket, making a new one whenever the listener closes one.
class ConnectionHog {
public:
    ConnectionHog(const QString& socketPath, int count) : m_socketPath(socketPath)
    {
        for (int i = 0; i < count; ++i)
            open();
    }

private:
    void open()
    {
        auto* socket = new QLocalSocket(&m_owner);
        QObject::connect(socket, &QLocalSocket::disconnected, &m_owner, [this, socket] {
            socket->deleteLater();
            open();
        });
        socket->connectToServer(m_socketPath);
    }

    QString m_socketPath;
    QObject m_owner;
};

} // namespace

// Launches started all at once, as a file manager opening a selection with
// one launch per file does, while another process of the user holds as many
// connections as the listener takes at a time: every path ends in exactly one
// window, the listener's when its launch ended 0 saying it handed over, the
// launch's own otherwise.
TEST_F(SingleInstanceTest, BurstsOfLaunchesLoseNoFile)
{
    for (const int launches : {60, 150}) {
        SCOPED_TRACE(launches);
        QTemporaryDir dir;
        const QString socket = QDir(dir.path()).filePath("zovra.socket");
        SingleInstance window(socket);
        ASSERT_EQ(window.start({}), SingleInstance::Role::primary);
        QStringList arrived;
        QObject::connect(&window, &SingleInstance::pathsReceived,
                         [&](const QStringList& paths) { arrived += paths; });
        const ConnectionHog hog(socket, HandOverLimits{}.connections);

        std::vector<std::unique_ptr<QProcess>> probes;
        for (int i = 0; i < launches; ++i) {
            probes.push_back(std::make_unique<QProcess>());
            probes.back()->start(ZOVRA_INSTANCE_PROBE, {socket, "1", QString("/music/t%1.wav").arg(i, 3, 10, QChar('0'))});
        }
        const auto allDone = [&] {
            return std::all_of(probes.cbegin(), probes.cend(),
                               [](const auto& probe) { return probe->state() == QProcess::NotRunning; });
        };
        ASSERT_TRUE(eventually(allDone, 4 * processTimeoutMs));

        QStringList handedOver;
        QStringList ownWindow;
        for (const auto& probe : probes) {
            const QString path = probe->arguments().last();
            const QString role = QString::fromUtf8(probe->readAllStandardOutput()).trimmed();
            if (role == "handed-over" && probe->exitStatus() == QProcess::NormalExit && probe->exitCode() == 0)
                handedOver << path;
            else
                ownWindow << path;
        }
        std::cout << "burst of " << launches << ": " << arrived.size() << " of " << launches
                  << " files arrived in the window, " << ownWindow.size() << " launches opened their own\n";
        arrived.sort();
        handedOver.sort();
        EXPECT_EQ(arrived.join(' '), handedOver.join(' '))
            << "a launch that ended 0 had its file lost, or one is in two windows";
        EXPECT_EQ(arrived.size() + ownWindow.size(), launches);
    }
}

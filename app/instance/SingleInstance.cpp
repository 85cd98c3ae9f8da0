#include "app/instance/SingleInstance.h"

#include "app/instance/HandOverRequest.h"
#include "app/instance/LocalListener.h"
#include "app/instance/PrivateFolder.h"
#include "files/LocalPath.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The listener answers a request (HandOverRequest) with one byte, the launch
// confirms with another, the listener says with a third that it has added the
// paths.
constexpr char answer = 'k';
constexpr char confirmation = 'c';
constexpr char added = 'a';
// A full queue of connections waiting for the window: tried again this often
// until the launch's time is up.
constexpr std::chrono::milliseconds connectRetry{20};

// Waits up to `deadline` for `events` on `fd`; false when the time is up or
// the wait failed.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd wait{fd, events, 0};
        const int ready = ::poll(&wait, 1, int(deadline.remainingTime()));
        if (ready >= 0 || errno != EINTR)
            return ready > 0;
    }
}

// Writes all of `bytes`, waiting up to `deadline` for room.
bool writeAll(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n >= 0) {
            sent += n;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || !waitFor(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

// Reads one byte, waiting up to `deadline`; absent on an end or an error.
std::optional<char> readByte(int fd, const QDeadlineTimer& deadline)
{
    for (;;) {
        char byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        if (n == 1)
            return byte;
        if (n == 0)
            return std::nullopt;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || !waitFor(fd, POLLIN, deadline))
            return std::nullopt;
    }
}

int milliseconds(std::chrono::milliseconds duration)
{
    return int(duration.count());
}

} // namespace

QString SingleInstance::defaultSocketPath()
{
    const QString folder = PrivateFolder::forThisUser();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("zovra.socket"));
}

SingleInstance::SingleInstance(QString socketPath, HandOverLimits limits, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_limits(limits), m_listener(new LocalListener(this))
{
    connect(m_listener, &LocalListener::connected, this, &SingleInstance::accept);
}

SingleInstance::Role SingleInstance::start(const QStringList& paths, const QByteArray& activationToken,
                                           std::chrono::milliseconds timeout)
{
    if (m_socketPath.isEmpty())
        return Role::alone;
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    // An unlocked start is still safe, only not serialised.
    const bool locked = lock.tryLock(milliseconds(timeout));

    switch (deliver(m_socketPath, paths, activationToken, timeout)) {
    case Delivery::delivered:
        return Role::handedOver;
    case Delivery::failed:
        // Someone listens but did not take the paths: a hung instance, or not
        // this user's. Keep its socket and run without hand-over rather than
        // lose the paths.
        return Role::alone;
    case Delivery::nobodyListening:
        break;
    }
    // A socket file left by an instance that crashed.
    if (locked)
        ::unlink(LocalPath::toBytes(m_socketPath).constData());
    return m_listener->listen(m_socketPath) ? Role::primary : Role::alone;
}

SingleInstance::Delivery SingleInstance::deliver(const QString& socketPath, const QStringList& paths,
                                                 const QByteArray& activationToken, std::chrono::milliseconds timeout)
{
    // Plain system calls: this runs before the process has an application
    // object, let alone a display.
    const QByteArray path = LocalPath::toBytes(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return Delivery::nobodyListening;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Delivery::nobodyListening;
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    const QDeadlineTimer deadline(timeout);

    // A Unix socket connects at once or not at all; a listener whose queue
    // of waiting connections is full refuses with EAGAIN for the while.
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return Delivery::nobodyListening;
        if (deadline.hasExpired())
            return Delivery::failed;
        std::this_thread::sleep_for(connectRetry);
    }
    // Not a byte to a listener of another user's.
    if (!fromSameUser(fd))
        return Delivery::failed;

    // Given up before the confirmation: unconfirmed, the paths are not taken there.
    if (!writeAll(fd, HandOverRequest::encode(paths, activationToken), deadline))
        return Delivery::failed;
    if (readByte(fd, deadline) != answer)
        return Delivery::failed;
    // Confirmed, the paths are the window's to take; only its word says it
    // did. An end without it means the window went before taking them.
    const QDeadlineTimer untilTheWindowGoes(QDeadlineTimer::Forever);
    if (!writeAll(fd, QByteArray(1, confirmation), untilTheWindowGoes))
        return Delivery::failed;
    return readByte(fd, untilTheWindowGoes) == added ? Delivery::delivered : Delivery::failed;
}

bool SingleInstance::fromSameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}

void SingleInstance::accept(QLocalSocket* socket)
{
    if (!fromSameUser(int(socket->socketDescriptor()))) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    Incoming& incoming = m_incoming[socket];
    // The next ones wait in the socket's queue; none that is open is dropped.
    if (m_incoming.size() >= m_limits.connections)
        m_listener->setPaused(true);
    incoming.deadline = new QTimer(socket);
    incoming.deadline->setSingleShot(true);
    connect(incoming.deadline, &QTimer::timeout, this, [this, socket] {
        // A busy window may reach the deadline before it has looked at
        // what already arrived.
        socket->waitForReadyRead(0);
        const auto it = m_incoming.constFind(socket);
        if (it != m_incoming.cend() && !it->answered)
            close(socket);
    });
    incoming.deadline->start(m_limits.deadline);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        read(socket); // a confirmation may come with the end
        close(socket);
    });
    read(socket);
}

void SingleInstance::read(QLocalSocket* socket)
{
    const auto it = m_incoming.find(socket);
    if (it == m_incoming.end())
        return;
    if (it->answered)
        readConfirmation(socket, *it);
    else
        readRequest(socket, *it);
}

void SingleInstance::readRequest(QLocalSocket* socket, Incoming& incoming)
{
    incoming.received += socket->readAll();
    if (incoming.declared < 0) {
        if (incoming.received.size() < HandOverRequest::headerBytes)
            return; // wait for the rest
        const std::optional<qint64> payloadBytes = HandOverRequest::declaredPayload(incoming.received);
        if (!payloadBytes || m_bytesInFlight + *payloadBytes > m_limits.bytesInFlight) {
            close(socket);
            return;
        }
        incoming.declared = *payloadBytes;
        m_bytesInFlight += *payloadBytes;
    }
    const qint64 requestBytes = HandOverRequest::headerBytes + incoming.declared;
    if (incoming.received.size() > requestBytes) {
        close(socket); // more than it said
        return;
    }
    if (incoming.received.size() < requestBytes)
        return;
    std::optional<HandOverRequest::Request> request =
        HandOverRequest::decodePayload(QByteArrayView(incoming.received).sliced(HandOverRequest::headerBytes));
    if (!request) {
        close(socket);
        return;
    }
    incoming.paths = std::move(request->paths);
    incoming.activationToken = std::move(request->activationToken);
    incoming.received.clear();
    incoming.answered = true;
    incoming.deadline->stop();
    if (!reply(socket, answer))
        close(socket); // the launch has gone, given up on a busy window
}

void SingleInstance::readConfirmation(QLocalSocket* socket, Incoming& incoming)
{
    char byte = 0;
    if (!socket->getChar(&byte))
        return;
    if (byte != confirmation) {
        close(socket);
        return;
    }
    const QStringList paths = incoming.paths;
    const QByteArray token = incoming.activationToken;
    // Added before the word goes out: the launch may end the moment it has it.
    emit pathsReceived(paths, token);
    SingleInstance::reply(socket, added);
    close(socket);
}

bool SingleInstance::reply(QLocalSocket* socket, char byte)
{
    // Straight to the descriptor: a byte always fits an emptied socket
    // buffer, and nothing may stay in a write buffer that close() discards.
    for (;;) {
        if (::send(int(socket->socketDescriptor()), &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
            return true;
        if (errno != EINTR)
            return false;
    }
}

void SingleInstance::close(QLocalSocket* socket)
{
    const auto it = m_incoming.constFind(socket);
    if (it == m_incoming.cend())
        return;
    it->deadline->stop();
    m_bytesInFlight -= std::max<qint64>(it->declared, 0);
    m_incoming.erase(it);
    if (m_incoming.size() < m_limits.connections)
        m_listener->setPaused(false);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

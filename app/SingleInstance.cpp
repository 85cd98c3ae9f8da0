#include "SingleInstance.h"

#include "LocalListener.h"
#include "LocalPath.h"
#include "PrivateFolder.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A request: this tag and the payload's length, 32-bit big-endian each, then
// the payload: every path's own bytes (LocalPath::toBytes, so names that are
// not UTF-8 survive) followed by a zero byte (no path holds one). The reader
// knows the whole size before it takes anything, so a request can never make
// it reserve more than its limits allow. The listener answers with one byte,
// the launch confirms with another.
constexpr quint32 requestMagic = 0x5A4F5633; // "ZOV3"
constexpr qint64 headerBytes = 8;
constexpr char answer = 'k';
constexpr char confirmation = 'c';

QByteArray encodeRequest(const QStringList& paths)
{
    QByteArray payload;
    for (const QString& path : paths)
        payload += LocalPath::toBytes(path) + '\0';
    QByteArray request(headerBytes, Qt::Uninitialized);
    qToBigEndian(requestMagic, request.data());
    qToBigEndian(quint32(payload.size()), request.data() + 4);
    return request + payload;
}

std::optional<QStringList> decodePayload(const QByteArray& payload)
{
    if (!payload.isEmpty() && !payload.endsWith('\0'))
        return std::nullopt;
    QStringList paths;
    qsizetype start = 0;
    while (start < payload.size()) {
        const qsizetype end = payload.indexOf('\0', start);
        paths << LocalPath::fromBytes(payload.sliced(start, end - start));
        start = end + 1;
    }
    return paths;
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

SingleInstance::Role SingleInstance::start(const QStringList& paths, std::chrono::milliseconds timeout)
{
    if (m_socketPath.isEmpty())
        return Role::alone;
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    // An unlocked start is still safe, only not serialised.
    const bool locked = lock.tryLock(milliseconds(timeout));

    switch (deliver(paths, timeout)) {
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

SingleInstance::Delivery SingleInstance::deliver(const QStringList& paths, std::chrono::milliseconds timeout) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(milliseconds(timeout)))
        return Delivery::nobodyListening;
    // Not a byte to a listener of another user's.
    if (!fromSameUser(socket))
        return Delivery::failed;

    socket.write(encodeRequest(paths));
    if (!socket.waitForBytesWritten(milliseconds(timeout)))
        return Delivery::failed;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(milliseconds(timeout)))
            return Delivery::failed; // given up: unconfirmed, the paths are not taken there
    }
    char reply = 0;
    socket.getChar(&reply);
    if (reply != answer)
        return Delivery::failed;
    socket.putChar(confirmation);
    return socket.waitForBytesWritten(milliseconds(timeout)) ? Delivery::delivered : Delivery::failed;
}

bool SingleInstance::fromSameUser(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}

void SingleInstance::accept(QLocalSocket* socket)
{
    if (!fromSameUser(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (m_oldestFirst.size() >= m_limits.connections)
        close(m_oldestFirst.first());

    Incoming& incoming = m_incoming[socket];
    m_oldestFirst.append(socket);
    incoming.deadline = new QTimer(socket);
    incoming.deadline->setSingleShot(true);
    connect(incoming.deadline, &QTimer::timeout, this, [this, socket] {
        // A busy window may reach the deadline before it has looked at
        // what already arrived.
        socket->waitForReadyRead(0);
        const auto it = m_incoming.constFind(socket);
        if (it != m_incoming.cend() && !it->deadline->isActive())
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
        if (incoming.received.size() < headerBytes)
            return; // wait for the rest
        const auto magic = qFromBigEndian<quint32>(incoming.received.constData());
        const auto payloadBytes = qint64(qFromBigEndian<quint32>(incoming.received.constData() + 4));
        if (magic != requestMagic || m_bytesInFlight + payloadBytes > m_limits.bytesInFlight) {
            close(socket);
            return;
        }
        incoming.declared = payloadBytes;
        m_bytesInFlight += payloadBytes;
    }
    const qint64 requestBytes = headerBytes + incoming.declared;
    if (incoming.received.size() > requestBytes) {
        close(socket); // more than it said
        return;
    }
    if (incoming.received.size() < requestBytes)
        return;
    std::optional<QStringList> paths = decodePayload(incoming.received.sliced(headerBytes));
    if (!paths) {
        close(socket);
        return;
    }
    incoming.paths = std::move(*paths);
    incoming.received.clear();
    incoming.answered = true;
    incoming.deadline->start(m_limits.deadline);
    // Last: a launch that has gone closes the connection right here.
    socket->putChar(answer);
    socket->flush();
}

void SingleInstance::readConfirmation(QLocalSocket* socket, Incoming& incoming)
{
    char reply = 0;
    if (!socket->getChar(&reply))
        return;
    const QStringList paths = incoming.paths;
    close(socket);
    if (reply == confirmation)
        emit pathsReceived(paths);
}

void SingleInstance::close(QLocalSocket* socket)
{
    const auto it = m_incoming.constFind(socket);
    if (it == m_incoming.cend())
        return;
    it->deadline->stop();
    m_bytesInFlight -= std::max<qint64>(it->declared, 0);
    m_incoming.erase(it);
    m_oldestFirst.removeOne(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

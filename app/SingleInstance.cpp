#include "SingleInstance.h"

#include "LocalPath.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QtEndian>

#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A request: this tag and the payload's length, 32-bit big-endian each, then
// the payload: every path's own bytes (LocalPath::toBytes, so names that are
// not UTF-8 survive) followed by a zero byte (no path holds one). The reader
// knows the whole size before it takes anything, so a request can never make
// it reserve more than the cap.
constexpr quint32 requestMagic = 0x5A4F5632; // "ZOV2"
constexpr qint64 headerBytes = 8;
constexpr char acknowledgement = 'k';
// A request larger than this is not a list of paths.
constexpr quint32 maxPayloadBytes = 64 * 1024 * 1024;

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
    // $XDG_RUNTIME_DIR (Qt makes sure it belongs to the user, mode 0700), with
    // the user id in the name as well in case the folder is shared.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder).filePath(QStringLiteral("zovra-%1.socket").arg(::getuid()));
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance()
{
    m_server->close();
}

SingleInstance::Role SingleInstance::start(const QStringList& paths, std::chrono::milliseconds timeout)
{
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    // An unlocked start is still safe, only not serialised.
    const bool locked = lock.tryLock(milliseconds(timeout));

    switch (deliver(paths, timeout)) {
    case Delivery::delivered:
        return Role::handedOver;
    case Delivery::failed:
        // Someone listens but did not answer: a hung instance. Keep its socket
        // and run without hand-over rather than lose the paths.
        return Role::alone;
    case Delivery::nobodyListening:
        break;
    }
    // A socket file left by an instance that crashed.
    if (locked)
        QLocalServer::removeServer(m_socketPath);
    return m_server->listen(m_socketPath) ? Role::primary : Role::alone;
}

SingleInstance::Delivery SingleInstance::deliver(const QStringList& paths, std::chrono::milliseconds timeout) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(milliseconds(timeout)))
        return Delivery::nobodyListening;

    socket.write(encodeRequest(paths));
    if (!socket.waitForBytesWritten(milliseconds(timeout)))
        return Delivery::failed;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(milliseconds(timeout)))
            return Delivery::failed;
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == acknowledgement ? Delivery::delivered : Delivery::failed;
}

bool SingleInstance::fromSameUser(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!fromSameUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < headerBytes)
        return; // wait for the rest
    const QByteArray header = socket->peek(headerBytes);
    const auto magic = qFromBigEndian<quint32>(header.constData());
    const auto payloadBytes = qFromBigEndian<quint32>(header.constData() + 4);
    if (magic != requestMagic || payloadBytes > maxPayloadBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < headerBytes + payloadBytes)
        return;
    socket->skip(headerBytes);
    const std::optional<QStringList> paths = decodePayload(socket->read(payloadBytes));
    if (!paths) {
        socket->abort();
        return;
    }
    socket->putChar(acknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    emit pathsReceived(*paths);
}

#include "app/instance/HandOverRequest.h"

#include "files/LocalPath.h"

#include <QtEndian>

#include <algorithm>

namespace HandOverRequest {

namespace {

// The tag changes with the steps: a launch and a window that count them
// differently refuse each other instead of losing a file between them.
constexpr quint32 requestMagic = 0x5A4F5635; // "ZOV5"
// Tokens are short printable names ("host-1234-56_TIME789", a UUID); a
// longer one or one with other bytes is not the desktop's.
constexpr qsizetype tokenLimit = 1024;

} // namespace

QByteArray encode(const QStringList& paths, const QByteArray& activationToken)
{
    QByteArray payload = (isUsableToken(activationToken) ? activationToken : QByteArray()) + '\0';
    for (const QString& path : paths)
        payload += LocalPath::toBytes(path) + '\0';
    QByteArray request(headerBytes, Qt::Uninitialized);
    qToBigEndian(requestMagic, request.data());
    qToBigEndian(quint32(payload.size()), request.data() + 4);
    return request + payload;
}

std::optional<qint64> declaredPayload(QByteArrayView header)
{
    if (header.size() < headerBytes || qFromBigEndian<quint32>(header.data()) != requestMagic)
        return std::nullopt;
    return qint64(qFromBigEndian<quint32>(header.data() + 4));
}

std::optional<Request> decodePayload(QByteArrayView payload)
{
    if (!payload.endsWith('\0'))
        return std::nullopt;
    Request request;
    const qsizetype tokenEnd = payload.indexOf('\0');
    const QByteArrayView token = payload.first(tokenEnd);
    if (isUsableToken(token))
        request.activationToken = token.toByteArray();
    qsizetype start = tokenEnd + 1;
    while (start < payload.size()) {
        const qsizetype end = payload.indexOf('\0', start);
        request.paths << LocalPath::fromBytes(payload.sliced(start, end - start).toByteArray());
        start = end + 1;
    }
    return request;
}

bool isUsableToken(QByteArrayView token)
{
    return token.size() <= tokenLimit
           && std::all_of(token.cbegin(), token.cend(), [](char c) { return c > ' ' && c < 0x7f && c != '"' && c != '\\'; });
}

} // namespace HandOverRequest

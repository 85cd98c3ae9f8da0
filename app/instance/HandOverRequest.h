#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>

// The bytes a launch sends the running window: this version's tag and the
// payload's length, 32-bit big-endian each, then the payload: the launch's
// activation token, then every path's own bytes (LocalPath::toBytes, so names
// that are not UTF-8 survive), each followed by a zero byte (neither ever
// holds one). The reader knows the whole size before it takes anything, so a
// request can never make it reserve more than its limits allow. Qt Core only:
// SingleInstance does the talking.
namespace HandOverRequest {

inline constexpr qsizetype headerBytes = 8;

struct Request {
    QByteArray activationToken; // empty when the launch had none the window could use
    QStringList paths;
};

// The whole request for these paths; a token that isUsableToken refuses is
// left out.
QByteArray encode(const QStringList& paths, const QByteArray& activationToken);

// The payload's length that a request's first headerBytes declare; absent
// when they are not this version's tag (another program, or a launch that
// counts the hand-over's steps differently).
std::optional<qint64> declaredPayload(QByteArrayView header);

// The token and paths of a whole payload; absent when it does not end in a
// zero byte. The paths are wanted even when the token is not usable.
std::optional<Request> decodePayload(QByteArrayView payload);

// Printable ASCII without spaces, quotes or backslashes, at most 1 KiB:
// what desktops hand out, and safe to pass on in their messages.
bool isUsableToken(QByteArrayView token);

} // namespace HandOverRequest

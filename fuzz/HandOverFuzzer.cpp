// libFuzzer target: what a second launch sends the running window, and the
// startup id a launch finds in its environment. The first byte picks the
// reader:
//   0  a request's bytes as they arrive, read as the window reads them
//   1  a request encoded from a token and paths (NUL between them) and read
//      back: the same paths, byte for byte, and the token if usable
//   2  an X11 startup id: its time, and an id made for a host of these bytes
//      that the hand-over takes and that carries its time back
// Besides the sanitizers' own checks it stops when the reader yields more or
// other than was sent, takes a token that is not printable ASCII without
// quoting, or a made id fails its own hand-over.

#include "app/instance/HandOverRequest.h"
#include "app/instance/WindowActivation.h"
#include "files/LocalPath.h"
#include "fuzz/FuzzInputFile.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>

namespace {

using FuzzInputFile::check;

void checkToken(const QByteArray& token)
{
    if (!HandOverRequest::isUsableToken(token))
        return;
    check(token.size() <= 1024, "a usable token is at most 1 KiB");
    check(std::all_of(token.cbegin(), token.cend(),
                      [](char c) { return c >= 0x21 && c <= 0x7e && c != '"' && c != '\\'; }),
          "a usable token is printable ASCII without spaces, quotes or backslashes");
}

void received(const QByteArray& bytes)
{
    checkToken(bytes);
    const std::optional<qint64> declared = HandOverRequest::declaredPayload(bytes);
    if (bytes.size() < HandOverRequest::headerBytes) {
        check(!declared, "no length before the whole header");
        return;
    }
    if (!declared)
        return;
    check(*declared == qint64(qFromBigEndian<quint32>(bytes.constData() + 4)), "the length is the header's");
    // The window reads exactly what the header declares, no more, no less.
    if (HandOverRequest::headerBytes + *declared != bytes.size())
        return;
    const QByteArrayView payload = QByteArrayView(bytes).sliced(HandOverRequest::headerBytes);
    const std::optional<HandOverRequest::Request> request = HandOverRequest::decodePayload(payload);
    check(request.has_value() == payload.endsWith('\0'), "a payload is taken if and only if it ends in a zero byte");
    if (!request)
        return;
    const QByteArrayView sentToken = payload.first(payload.indexOf('\0'));
    check(request->activationToken.isEmpty() || request->activationToken == sentToken, "the token is the one sent");
    check(request->activationToken.isEmpty() == (sentToken.isEmpty() || !HandOverRequest::isUsableToken(sentToken)),
          "a usable token is kept, no other");
    checkToken(request->activationToken);
    qsizetype pathBytes = 0;
    qsizetype at = sentToken.size() + 1;
    for (const QString& path : request->paths) {
        const QByteArray own = LocalPath::toBytes(path);
        check(!own.contains('\0'), "no path holds a zero byte");
        check(payload.sliced(at).startsWith(own) && payload[at + own.size()] == '\0',
              "each path is the next field's bytes");
        at += own.size() + 1;
        pathBytes += own.size() + 1;
    }
    check(sentToken.size() + 1 + pathBytes == payload.size(), "the paths and the token are all that was sent");
}

void roundTrip(const QByteArray& bytes)
{
    const QList<QByteArray> fields = bytes.split('\0');
    const QByteArray& token = fields.first();
    QStringList paths;
    for (qsizetype i = 1; i < fields.size(); ++i)
        paths << LocalPath::fromBytes(fields[i]);
    const QByteArray request = HandOverRequest::encode(paths, token);
    const std::optional<qint64> declared = HandOverRequest::declaredPayload(request);
    check(declared && HandOverRequest::headerBytes + *declared == request.size(), "a request declares its length");
    const auto decoded = HandOverRequest::decodePayload(QByteArrayView(request).sliced(HandOverRequest::headerBytes));
    check(decoded.has_value(), "an encoded request is taken");
    check(decoded->paths == paths, "the paths come back as they were sent");
    for (qsizetype i = 0; i < paths.size(); ++i)
        check(LocalPath::toBytes(decoded->paths[i]) == fields[i + 1], "each path keeps its bytes");
    check(decoded->activationToken == (HandOverRequest::isUsableToken(token) ? token : QByteArray()),
          "a usable token comes back, no other is sent");
}

void startupIds(const QByteArray& bytes)
{
    const quint32 time = WindowActivation::startupTime(bytes);
    if (time != 0)
        check(bytes.sliced(bytes.lastIndexOf("_TIME") + 5).contains(QByteArray::number(time)),
              "a startup id's time is the number after its last _TIME");
    const quint32 userTime = bytes.size() >= 4 ? qFromBigEndian<quint32>(bytes.constData()) : 0;
    const QByteArray id = WindowActivation::startupId(4242, bytes, int(bytes.size()), userTime);
    check(HandOverRequest::isUsableToken(id) || id.size() > 1024, "a startup id made here passes the hand-over");
    check(!id.contains('='), "a startup id holds no equals sign");
    check(WindowActivation::startupTime(id) == userTime, "a startup id made here carries its time back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: received(bytes); break;
    case 1: roundTrip(bytes); break;
    default: startupIds(bytes); break;
    }
    return 0;
}

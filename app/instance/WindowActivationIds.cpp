// The startup ids of WindowActivation.h: plain bytes, apart from the display
// code so that they build with Qt Core alone.

#include "app/instance/WindowActivation.h"

#include <cctype>

namespace WindowActivation {

quint32 startupTime(const QByteArray& startupId)
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

QByteArray startupId(qint64 pid, const QByteArray& host, int sequence, quint32 userTime)
{
    // Only letters, digits and a few marks: the id travels unquoted in
    // startup messages and environment variables.
    QByteArray safeHost;
    for (const char c : host)
        safeHost += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? c : '_';
    return "zovra-" + QByteArray::number(pid) + '-' + safeHost + '-' + QByteArray::number(sequence) + "_TIME"
           + QByteArray::number(userTime);
}

} // namespace WindowActivation

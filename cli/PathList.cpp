#include "cli/PathList.h"

#include "files/LocalPath.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace PathList {

namespace {

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Everything up to the end of the file; the errno of a read that failed.
std::variant<QByteArray, int> readAll(int fd)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return bytes;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.append(buffer, got);
    }
}

} // namespace

QStringList split(const QByteArray& bytes, bool nullSeparated)
{
    QStringList paths;
    for (const QByteArray& entry : bytes.split(nullSeparated ? '\0' : '\n'))
        if (!entry.isEmpty())
            paths.append(LocalPath::fromBytes(entry));
    return paths;
}

std::variant<QStringList, Unreadable> read(const QString& list, bool nullSeparated)
{
    const bool standardInput = list == QLatin1String("-");
    const int fd = standardInput ? STDIN_FILENO : ::open(LocalPath::toBytes(list).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Unreadable{reasonOf(errno)};
    const auto bytes = readAll(fd);
    if (!standardInput)
        ::close(fd);
    if (const int* error = std::get_if<int>(&bytes))
        return Unreadable{reasonOf(*error)};
    // No file name holds a NUL; the system would end the name there and open
    // another file than the one listed.
    if (!nullSeparated && std::get<QByteArray>(bytes).contains('\0'))
        return Unreadable{QStringLiteral("holds NUL bytes; a list of paths ended by NUL needs -0")};
    return split(std::get<QByteArray>(bytes), nullSeparated);
}

} // namespace PathList

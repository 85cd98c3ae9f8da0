#include "files/ReplacementFile.h"

#include "files/LocalPath.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room left in a NAME_MAX (255-byte) name for the dot, the random part and
// the suffix around the target's own name.
constexpr qsizetype kLongestKeptName = 200;
constexpr int kNameAttempts = 100;

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray randomPart()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray part(8, '\0');
    for (char& c : part)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return part;
}

// A target that is a symbolic link names the file it points at; the link
// itself stays. A dangling link is replaced like a missing file.
QByteArray resolvedTarget(const QByteArray& target)
{
    struct stat info {};
    if (::lstat(target.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return target;
    char resolved[PATH_MAX];
    if (::realpath(target.constData(), resolved) == nullptr)
        return target;
    return QByteArray(resolved);
}

int closeChecked(int fd)
{
    // Linux releases the descriptor even when close fails (EINTR included),
    // so it is never retried; the failure itself is what matters.
    return ::close(fd) == 0 ? 0 : errno;
}

} // namespace

ReplacementFile::ReplacementFile(const QString& target)
    : m_target(resolvedTarget(LocalPath::toBytes(target)))
{
    const QByteArray folder = folderOf(m_target);
    const QByteArray stem = folder + "/." + nameOf(m_target).left(kLongestKeptName) + '.';

    struct stat existing {};
    const bool replacing = ::stat(m_target.constData(), &existing) == 0;

    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QByteArray candidate = stem + randomPart() + ".tmp";
        // The kernel applies the umask (and a folder's default ACL) to 0666.
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = candidate;
            break;
        }
        if (errno != EEXIST) {
            fail("create", errno);
            return;
        }
    }
    if (m_fd < 0) {
        fail("create", EEXIST);
        return;
    }
    if (replacing && ::fchmod(m_fd, existing.st_mode & 07777) != 0)
        fail("chmod", errno);
}

ReplacementFile::~ReplacementFile() { discard(); }

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : m_target(std::move(other.m_target)),
      m_temporary(std::exchange(other.m_temporary, {})),
      m_fd(std::exchange(other.m_fd, -1)),
      m_error(other.m_error),
      m_failedStep(other.m_failedStep)
{
}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept
{
    if (this != &other) {
        discard();
        m_target = std::move(other.m_target);
        m_temporary = std::exchange(other.m_temporary, {});
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
        m_failedStep = other.m_failedStep;
    }
    return *this;
}

QString ReplacementFile::temporaryPath() const { return LocalPath::fromBytes(m_temporary); }

bool ReplacementFile::write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return fail("write", m_error != 0 ? m_error : EBADF);
    const char* next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail("write", errno);
        }
        next += written;
        left -= written;
    }
    return true;
}

bool ReplacementFile::commit()
{
    if (m_fd < 0 || m_error != 0)
        return fail("commit", m_error != 0 ? m_error : EBADF);

    if (::fsync(m_fd) != 0)
        return fail("fsync", errno);
    if (const int error = closeChecked(std::exchange(m_fd, -1)); error != 0)
        return fail("close", error);
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        return fail("rename", errno);
    m_temporary.clear();

    // The rename is durable once the folder holding it is.
    const int folder = ::open(folderOf(m_target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return fail("open folder", errno);
    const int synced = ::fsync(folder) == 0 || errno == EINVAL ? 0 : errno;
    const int closed = closeChecked(folder);
    if (synced != 0)
        return fail("fsync folder", synced);
    if (closed != 0)
        return fail("close folder", closed);
    return true;
}

QString ReplacementFile::errorString() const
{
    if (m_error == 0)
        return {};
    return QString::fromLatin1(m_failedStep) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(m_error));
}

bool ReplacementFile::fail(const char* step, int error)
{
    if (m_error == 0) {
        m_error = error;
        m_failedStep = step;
    }
    discard();
    return false;
}

void ReplacementFile::discard()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty())
        ::unlink(std::exchange(m_temporary, {}).constData());
}

bool replaceFileContents(const QString& target, QByteArrayView bytes, QString* error)
{
    ReplacementFile file(target);
    if (file.write(bytes) && file.commit())
        return true;
    if (error != nullptr)
        *error = file.errorString();
    return false;
}

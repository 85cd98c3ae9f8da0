#include "files/ReplacementFile.h"

#include "files/LocalPath.h"
#include "files/PendingTemporaries.h"

#include <QRandomGenerator>

#include <chrono>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <dirent.h>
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

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr qsizetype kRandomLength = 6;
constexpr char kMark[] = ".zovra-";
constexpr char kSuffix[] = ".tmp";

QByteArray randomPart()
{
    QByteArray part(kRandomLength, '\0');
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

} // namespace

Result<ReplacementFile, Failure> ReplacementFile::create(const QString& target)
{
    ReplacementFile file(resolvedTarget(LocalPath::toBytes(target)));
    const QByteArray folder = folderOf(file.m_target);
    const QByteArray stem = folder + "/." + nameOf(file.m_target).left(kLongestKeptName) + kMark;

    struct stat existing {};
    const bool replacing = ::stat(file.m_target.constData(), &existing) == 0;

    for (int attempt = 0; attempt < kNameAttempts && !file.m_fd.isOpen(); ++attempt) {
        const QByteArray candidate = stem + randomPart() + kSuffix;
        // The kernel applies the umask (and a folder's default ACL) to 0666.
        auto fd = FileDescriptor::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd) {
            file.m_fd = std::move(fd).value();
            file.m_temporary = candidate;
            file.m_pendingSlot = PendingTemporaries::add(candidate.constData());
        } else if (fd.error().error != EEXIST) {
            return file.fail("create", fd.error().error);
        }
    }
    if (!file.m_fd.isOpen())
        return file.fail("create", EEXIST);
    if (replacing && ::fchmod(file.fd(), existing.st_mode & 07777) != 0)
        return file.fail("chmod", errno);
    return file;
}

ReplacementFile::~ReplacementFile() { discard(); }

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : m_target(std::move(other.m_target)),
      m_temporary(std::exchange(other.m_temporary, {})),
      m_fd(std::move(other.m_fd)),
      m_pendingSlot(std::exchange(other.m_pendingSlot, -1))
{
}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept
{
    if (this != &other) {
        discard();
        m_target = std::move(other.m_target);
        m_temporary = std::exchange(other.m_temporary, {});
        m_fd = std::move(other.m_fd);
        m_pendingSlot = std::exchange(other.m_pendingSlot, -1);
    }
    return *this;
}

QString ReplacementFile::temporaryPath() const { return LocalPath::fromBytes(m_temporary); }

Result<void, Failure> ReplacementFile::write(QByteArrayView bytes)
{
    if (!m_fd.isOpen())
        return fail("write", EBADF);
    const char* next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd.get(), next, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail("write", errno);
        }
        next += written;
        left -= written;
    }
    return {};
}

Result<void, Failure> ReplacementFile::commit()
{
    if (!m_fd.isOpen())
        return fail("commit", EBADF);

    if (::fsync(m_fd.get()) != 0)
        return fail("fsync", errno);
    if (const int error = m_fd.close(); error != 0)
        return fail("close", error);
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        return fail("rename", errno);
    m_temporary.clear();
    PendingTemporaries::forget(std::exchange(m_pendingSlot, -1));

    // The rename is durable once the folder holding it is.
    auto folder = FileDescriptor::open(folderOf(m_target).constData(), O_RDONLY | O_DIRECTORY);
    if (!folder)
        return fail("open folder", folder.error().error);
    const int synced = ::fsync(folder.value().get()) == 0 || errno == EINVAL ? 0 : errno;
    const int closed = folder.value().close();
    if (synced != 0)
        return fail("fsync folder", synced);
    if (closed != 0)
        return fail("close folder", closed);
    return {};
}

Failure ReplacementFile::fail(const char* step, int error)
{
    discard();
    return Failure::system(step, error);
}

void ReplacementFile::discard()
{
    m_fd = FileDescriptor();
    if (!m_temporary.isEmpty())
        ::unlink(std::exchange(m_temporary, {}).constData());
    PendingTemporaries::forget(std::exchange(m_pendingSlot, -1));
}

Result<void, Failure> replaceFileContents(const QString& target, QByteArrayView bytes)
{
    auto file = ReplacementFile::create(target);
    if (!file)
        return file.error();
    if (auto written = file.value().write(bytes); !written)
        return written;
    return file.value().commit();
}

bool ReplacementFile::isTemporaryName(QByteArrayView name)
{
    // "." NAME ".zovra-" six letters or digits ".tmp"
    const qsizetype tail = qsizetype(sizeof kMark - 1) + kRandomLength + qsizetype(sizeof kSuffix - 1);
    if (name.size() < 2 + tail || name.front() != '.' || !name.endsWith(kSuffix))
        return false;
    const QByteArrayView random = name.sliced(name.size() - qsizetype(sizeof kSuffix - 1) - kRandomLength, kRandomLength);
    if (!name.sliced(name.size() - tail).startsWith(kMark))
        return false;
    for (const char c : random)
        if (!std::strchr(kLetters, c) || c == '\0')
            return false;
    return true;
}

QStringList ReplacementFile::removeLeftovers(const QString& folder, std::chrono::seconds minAge)
{
    QStringList removed;
    const QByteArray bytes = LocalPath::toBytes(folder);
    auto dir = FileDescriptor::open(bytes.constData(), O_RDONLY | O_DIRECTORY);
    if (!dir)
        return removed;
    DIR* entries = ::fdopendir(::dup(dir.value().get()));
    if (!entries)
        return removed;
    const auto now = std::chrono::system_clock::now();
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArrayView name(entry->d_name);
        if (!isTemporaryName(name))
            continue;
        struct stat status {};
        if (::fstatat(dir.value().get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        const auto modified = std::chrono::system_clock::time_point(std::chrono::seconds(status.st_mtim.tv_sec));
        if (now - modified < minAge)
            continue;
        // A write lease is granted only while no other process has the file
        // open: a run still writing it keeps it. Where leases are not
        // supported (network file systems), the age alone decides.
        auto held = FileDescriptor(::openat(dir.value().get(), entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!held.isOpen())
            continue;
        if (::fcntl(held.get(), F_SETLEASE, F_WRLCK) != 0 && errno == EAGAIN)
            continue;
        if (::unlinkat(dir.value().get(), entry->d_name, 0) == 0)
            removed.append(LocalPath::fromBytes(bytes + '/' + entry->d_name));
        ::fcntl(held.get(), F_SETLEASE, F_UNLCK);
    }
    ::closedir(entries);
    return removed;
}

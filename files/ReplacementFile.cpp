#include "files/ReplacementFile.h"

#include "files/LocalPath.h"
#include "files/PendingTemporaries.h"

#include <QRandomGenerator>

#include <chrono>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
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
    auto folderFd = FileDescriptor::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (!folderFd)
        return file.fail("create", folderFd.error().error);
    file.m_folder = std::move(folderFd).value();
    file.m_targetName = nameOf(file.m_target);
    const QByteArray stem = "." + file.m_targetName.left(kLongestKeptName) + kMark;

    // Only a regular file gives its mode: a link put in its place meanwhile
    // must not make the temporary readable by all.
    struct stat existing {};
    const bool replacing = ::fstatat(file.folder(), file.m_targetName.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0
                           && S_ISREG(existing.st_mode);

    for (int attempt = 0; attempt < kNameAttempts && !file.m_fd.isOpen(); ++attempt) {
        const QByteArray candidate = stem + randomPart() + kSuffix;
        // The kernel applies the umask (and a folder's default ACL) to 0666.
        auto fd = FileDescriptor::openIn(file.folder(), candidate.constData(), O_RDWR | O_CREAT | O_EXCL, 0666);
        if (fd) {
            file.m_fd = std::move(fd).value();
            file.m_temporaryName = candidate;
            file.m_temporary = folder + "/" + candidate;
            file.m_pendingSlot = PendingTemporaries::add(file.m_temporary.constData());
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
      m_folder(std::move(other.m_folder)),
      m_targetName(std::move(other.m_targetName)),
      m_temporaryName(std::move(other.m_temporaryName)),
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
        m_folder = std::move(other.m_folder);
        m_targetName = std::move(other.m_targetName);
        m_temporaryName = std::move(other.m_temporaryName);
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

Result<void, Failure> ReplacementFile::commit() { return commit({}); }

Result<void, Failure> ReplacementFile::commit(const TargetCheck& stillTarget)
{
    if (!m_fd.isOpen())
        return fail("commit", EBADF);
    struct stat mine {};
    if (::fstat(m_fd.get(), &mine) != 0)
        return fail("fstat", errno);

    if (::fsync(m_fd.get()) != 0)
        return fail("fsync", errno);
    if (const int error = m_fd.close(); error != 0)
        return fail("close", error);

    // In a folder others may write, another file can take the temporary's
    // name (or the target's) at any moment: only this file's own inode is
    // renamed, and only over a target that passes the check.
    const auto look = [&](const QByteArray& name, struct stat* now) {
        return ::fstatat(folder(), name.constData(), now, AT_SYMLINK_NOFOLLOW) == 0;
    };
    const auto isMine = [&](const QByteArray& name) {
        struct stat now {};
        return look(name, &now) && now.st_dev == mine.st_dev && now.st_ino == mine.st_ino;
    };
    if (!isMine(m_temporaryName)) {
        discard();
        return Failure{"another file took the temporary's name"};
    }
    bool renamed = false;
    if (stillTarget) {
        struct stat now {};
        if (!look(m_targetName, &now))
            return fail("look at the target", errno);
        if (auto accepted = stillTarget(now); !accepted) {
            discard();
            return accepted;
        }
        // Exchanged rather than renamed over, so that what was displaced can
        // be checked afterwards and put back if it was not the target checked.
        if (::renameat2(folder(), m_temporaryName.constData(), folder(), m_targetName.constData(), RENAME_EXCHANGE)
            == 0) {
            struct stat displaced {};
            if (!isMine(m_targetName) || !look(m_temporaryName, &displaced) || !stillTarget(displaced)) {
                ::renameat2(folder(), m_temporaryName.constData(), folder(), m_targetName.constData(),
                            RENAME_EXCHANGE);
                discard();
                return Failure{"the file was replaced while its copy took its place"};
            }
            m_temporary.clear();
            PendingTemporaries::forget(std::exchange(m_pendingSlot, -1));
            ::unlinkat(folder(), m_temporaryName.constData(), 0); // the old file, now under the temporary's name
            renamed = true;
        } else if (errno != EINVAL && errno != ENOSYS) { // EINVAL: a file system that cannot exchange
            return fail("rename", errno);
        }
    }
    if (!renamed) {
        if (::renameat(folder(), m_temporaryName.constData(), folder(), m_targetName.constData()) != 0)
            return fail("rename", errno);
        m_temporary.clear();
        PendingTemporaries::forget(std::exchange(m_pendingSlot, -1));
        if (!isMine(m_targetName))
            return Failure{"another file took the temporary's name, and then the target's"};
    }

    // The rename is durable once the folder holding it is.
    if (::fsync(folder()) != 0 && errno != EINVAL)
        return fail("fsync folder", errno);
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
    if (!m_temporary.isEmpty()) {
        m_temporary.clear();
        ::unlinkat(folder(), m_temporaryName.constData(), 0);
    }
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

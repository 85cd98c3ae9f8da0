#include "cli/ReplacementCopy.h"

#include "files/LocalPath.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

std::string reason(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// The whole file, through the kernel's copy where the file system has one,
// through read and write where not. A file that ends early changed meanwhile.
int copyAll(int from, int to, off_t size)
{
    off_t done = 0;
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (done < size) {
        ssize_t n = 0;
        if (kernelCopy) {
            n = ::copy_file_range(from, nullptr, to, nullptr, size_t(size - done), 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
                kernelCopy = false;
                continue;
            }
        } else {
            buffer.resize(1 << 20);
            n = ::read(from, buffer.data(), buffer.size());
            for (ssize_t written = 0; n > 0 && written < n;) {
                const ssize_t w = ::write(to, buffer.data() + written, size_t(n - written));
                if (w < 0 && errno != EINTR)
                    return errno;
                written += w < 0 ? 0 : w;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ESTALE;
        done += n;
    }
    return 0;
}

// The user's attributes and the access control list; the security
// namespace belongs to the system's policy, which labels the new file itself.
bool keptAttribute(std::string_view name)
{
    return name.starts_with("user.") || name == "system.posix_acl_access";
}

int copyAttributes(int from, int to)
{
    const ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize < 0)
        return errno == ENOTSUP ? 0 : errno;
    std::vector<char> names(static_cast<std::size_t>(listSize) + 1);
    const ssize_t got = ::flistxattr(from, names.data(), names.size());
    if (got < 0)
        return errno;
    for (const char* name = names.data(); name < names.data() + got; name += std::strlen(name) + 1) {
        if (!keptAttribute(name))
            continue;
        const ssize_t valueSize = ::fgetxattr(from, name, nullptr, 0);
        if (valueSize < 0)
            return errno;
        std::vector<char> value(static_cast<std::size_t>(valueSize));
        if (::fgetxattr(from, name, value.data(), value.size()) != valueSize
            || ::fsetxattr(to, name, value.data(), value.size(), 0) != 0)
            return errno != 0 ? errno : EIO;
    }
    return 0;
}

} // namespace

ReplacementCopy::ReplacementCopy(const std::filesystem::path& target, const FileIdentity& expected)
    : m_target(target), m_expected(expected), m_file(LocalPath::fromFileSystem(target))
{
    if (!m_file.isOpen()) {
        m_error = "no copy can be made beside it: " + m_file.errorString().toStdString();
        return;
    }
    m_path = LocalPath::toFileSystem(m_file.temporaryPath());
    const int from = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        fail("cannot be read", errno);
        return;
    }
    struct stat status {};
    if (::fstat(from, &status) != 0 || !(FileIdentity::of(status) == expected))
        m_error = "changed since it was analysed";
    else if (const int error = copyAll(from, m_file.fd(), status.st_size); error != 0)
        fail("copying it failed", error);
    ::close(from);
}

std::string ReplacementCopy::fail(const std::string& what, int error)
{
    m_error = reason(what, error);
    return m_error;
}

std::string ReplacementCopy::commit()
{
    if (!m_error.empty())
        return m_error;
    const int fd = m_file.fd();
    const int from = ::open(m_target.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return fail("cannot be read", errno);
    struct stat status {};
    const bool same = ::fstat(from, &status) == 0 && FileIdentity::of(status) == m_expected;
    const int attributesError = same ? copyAttributes(from, fd) : 0;
    ::close(from);
    if (!same)
        return m_error = "changed since it was analysed";
    if (attributesError != 0)
        return fail("its extended attributes cannot be kept", attributesError);
    // The owner first: changing it clears the set-id bits that fchmod restores.
    if ((status.st_uid != ::geteuid() || status.st_gid != ::getegid())
        && ::fchown(fd, status.st_uid, status.st_gid) != 0)
        return fail("its owner cannot be kept", errno);
    if (::fchmod(fd, status.st_mode & 07777) != 0)
        return fail("its permissions cannot be kept", errno);
    // Written through before the last look at the original, so that the
    // commit's own sync is quick and the window before the rename short.
    if (::fsync(fd) != 0)
        return fail("the new copy could not be written through", errno);
    struct stat copy {};
    if (::fstat(fd, &copy) != 0)
        return fail("the new copy cannot be looked at", errno);
    if (const auto now = FileIdentity::of(m_target); !now || !(*now == m_expected))
        return m_error = "changed since it was analysed";
    if (m_file.commit())
        return {};
    const auto now = FileIdentity::of(m_target);
    m_replaced = now && now->device == copy.st_dev && now->inode == copy.st_ino;
    m_error = (m_replaced ? "the new tags are in place, but not known to be on the disk: "
                          : "the new copy could not take its place: ")
              + m_file.errorString().toStdString();
    return m_error;
}

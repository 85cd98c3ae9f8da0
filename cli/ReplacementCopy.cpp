#include "cli/ReplacementCopy.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

std::string reason(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// Retries what a signal interrupted; short copies continue where they ended.
bool copyAll(int from, int to, off_t size, int* error)
{
    off_t done = 0;
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (done < size) {
        ssize_t n = 0;
        if (kernelCopy) {
            n = ::copy_file_range(from, nullptr, to, nullptr, size_t(size - done), 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
                kernelCopy = false; // some file systems copy only through read and write
                continue;
            }
        } else {
            buffer.resize(1 << 20);
            n = ::read(from, buffer.data(), buffer.size());
            for (ssize_t written = 0; n > 0 && written < n;) {
                const ssize_t w = ::write(to, buffer.data() + written, size_t(n - written));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w < 0) {
                    *error = errno;
                    return false;
                }
                written += w;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errno;
            return false;
        }
        if (n == 0) { // the file shrank while being copied
            *error = ESTALE;
            return false;
        }
        done += n;
    }
    return true;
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
    std::vector<char> names(size_t(listSize) + 1);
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
    : m_target(target), m_expected(expected)
{
    const int from = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        m_error = reason("cannot be read", errno);
        return;
    }
    struct stat status {};
    if (::fstat(from, &status) != 0 || !(FileIdentity::of(status) == expected)) {
        ::close(from);
        m_error = "changed since it was analysed";
        return;
    }
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".zovra-XXXXXX")).string();
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        ::close(from);
        m_error = reason("no copy can be made beside it", error);
        return;
    }
    m_path = pattern;
    int error = 0;
    const bool copied = copyAll(from, m_fd, status.st_size, &error);
    ::close(from);
    if (!copied)
        fail("copying it failed", error);
}

ReplacementCopy::~ReplacementCopy()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_path.empty() && !m_committed)
        ::unlink(m_path.c_str());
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
    const int from = ::open(m_target.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return fail("cannot be read", errno);
    struct stat status {};
    if (::fstat(from, &status) != 0 || !(FileIdentity::of(status) == m_expected)) {
        ::close(from);
        return m_error = "changed since it was analysed";
    }
    const int attributesError = copyAttributes(from, m_fd);
    ::close(from);
    if (attributesError != 0)
        return fail("its extended attributes cannot be kept", attributesError);
    // The owner first: changing it clears the set-id bits that fchmod then restores.
    if ((status.st_uid != ::geteuid() || status.st_gid != ::getegid())
        && ::fchown(m_fd, status.st_uid, status.st_gid) != 0)
        return fail("its owner cannot be kept", errno);
    if (::fchmod(m_fd, status.st_mode & 07777) != 0)
        return fail("its permissions cannot be kept", errno);
    // A network share or FUSE file system may report a failed write only here.
    if (::fsync(m_fd) != 0)
        return fail("the new copy could not be written through", errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail("the new copy could not be closed", errno);
    // Checked once more right before the rename: the window left is the
    // rename's own.
    if (const auto now = FileIdentity::of(m_target); !now || !(*now == m_expected))
        return m_error = "changed since it was analysed";
    if (::rename(m_path.c_str(), m_target.c_str()) != 0)
        return fail("the new copy could not take its place", errno);
    m_committed = true;
    const int folder = ::open(m_target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return fail("replaced, but the folder could not be written through", errno);
    const bool synced = ::fsync(folder) == 0;
    const int syncError = errno;
    ::close(folder);
    if (!synced)
        return fail("replaced, but the folder could not be written through", syncError);
    return {};
}

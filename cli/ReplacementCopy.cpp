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

ReplacementCopy::ReplacementCopy(std::filesystem::path target, const FileIdentity& expected, ReplacementFile file)
    : m_target(std::move(target)),
      m_expected(expected),
      m_file(std::move(file)),
      m_path(LocalPath::toFileSystem(m_file.temporaryPath()))
{
}

Result<ReplacementCopy, Failure> ReplacementCopy::make(const std::filesystem::path& target, const FileIdentity& expected)
{
    auto file = ReplacementFile::create(LocalPath::fromFileSystem(target));
    if (!file)
        return Failure{"no copy can be made beside it: " + file.error().reason};
    ReplacementCopy copy(target, expected, std::move(file).value());
    auto from = FileDescriptor::open(target.c_str(), O_RDONLY);
    if (!from)
        return Failure::system("cannot be read", from.error().error);
    struct stat status {};
    if (::fstat(from.value().get(), &status) != 0)
        return Failure::system("cannot be looked at", errno);
    if (auto same = expected.confirm(status); !same)
        return same.error();
    if (const int error = copyAll(from.value().get(), copy.m_file.fd(), status.st_size); error != 0)
        return Failure::system("copying it failed", error);
    return copy;
}

Result<void, Failure> ReplacementCopy::commit()
{
    const int fd = m_file.fd();
    struct stat status {};
    {
        auto from = FileDescriptor::open(m_target.c_str(), O_RDONLY);
        if (!from)
            return Failure::system("cannot be read", from.error().error);
        if (::fstat(from.value().get(), &status) != 0)
            return Failure::system("cannot be looked at", errno);
        if (auto same = m_expected.confirm(status); !same)
            return same.error();
        if (const int error = copyAttributes(from.value().get(), fd); error != 0)
            return Failure::system("its extended attributes cannot be kept", error);
    }
    // The owner first: changing it clears the set-id bits that fchmod restores.
    if ((status.st_uid != ::geteuid() || status.st_gid != ::getegid())
        && ::fchown(fd, status.st_uid, status.st_gid) != 0)
        return Failure::system("its owner cannot be kept", errno);
    if (::fchmod(fd, status.st_mode & 07777) != 0)
        return Failure::system("its permissions cannot be kept", errno);
    // Written through before the last look at the original, so that the
    // commit's own sync is quick and the window before the rename short.
    if (::fsync(fd) != 0)
        return Failure::system("the new copy could not be written through", errno);
    struct stat copy {};
    if (::fstat(fd, &copy) != 0)
        return Failure::system("the new copy cannot be looked at", errno);
    if (auto same = m_expected.confirm(m_target); !same)
        return same.error();
    const auto committed = m_file.commit();
    if (committed)
        return {};
    struct stat now {};
    m_replaced = ::stat(m_target.c_str(), &now) == 0 && now.st_dev == copy.st_dev && now.st_ino == copy.st_ino;
    return Failure{(m_replaced ? "the new tags are in place, but not known to be on the disk: "
                               : "the new copy could not take its place: ")
                   + committed.error().reason};
}

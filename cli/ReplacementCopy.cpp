/*
 * Makes an editable copy of a file and later puts it in the original's place. make() opens the
 * original within the folder the ReplacementFile holds, confirms its identity on the open
 * descriptor and copies the contents. The caller then edits the copy, and commit() confirms the
 * original again, carries its metadata over and has the ReplacementFile swap the two. Both steps
 * work on the same descriptors, so a path that changes meaning in between does not redirect them.
 */
#include "cli/ReplacementCopy.h"

#include "cli/FileCopy.h"
#include "files/LocalPath.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The user's attributes and the access control list; the security
// namespace belongs to the system's policy, which labels the new file itself.
bool keptAttribute(std::string_view name)
{
    return name.starts_with("user.") || name == "system.posix_acl_access";
}

// Returns 0 or an errno value. A source file system without extended attributes counts as nothing
// to copy, while a destination that refuses a kept attribute is an error.
int copyAttributes(int from, int to)
{
    const ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize < 0)
        return errno == ENOTSUP ? 0 : errno;
    // The extra byte keeps the buffer from being empty: given size 0, flistxattr only reports the
    // length needed, and the loop below would take that as bytes read.
    std::vector<char> names(static_cast<std::size_t>(listSize) + 1);
    const ssize_t got = ::flistxattr(from, names.data(), names.size());
    if (got < 0)
        return errno;
    // The names lie back to back, each ended by a NUL: "user.a" and "user.b" fill 14 bytes, start
    // at 0 and 7, and the loop stops at 14.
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

// m_path is taken from m_file, not from the parameter, which has been moved from by then; this
// relies on m_file being declared before m_path.
ReplacementCopy::ReplacementCopy(std::filesystem::path target, const FileIdentity& expected, ReplacementFile file)
    : m_target(std::move(target)),
      m_expected(expected),
      m_file(std::move(file)),
      m_path(LocalPath::toFileSystem(m_file.temporaryPath()))
{
}

Result<ReplacementCopy, Failure> ReplacementCopy::make(const std::filesystem::path& target, const FileIdentity& expected)
{
    // Comes first because the original is opened below through this object's folder and target
    // name.
    auto file = ReplacementFile::create(LocalPath::fromFileSystem(target));
    if (!file)
        return Failure{"no copy can be made beside it: " + file.error().reason};
    ReplacementCopy copy(target, expected, std::move(file).value());
    // Within the folder already open, not following a link; a fifo put in
    // its place must not block the open.
    auto from = FileDescriptor::openIn(copy.m_file.folder(), copy.m_file.targetName().constData(),
                                       O_RDONLY | O_NONBLOCK);
    if (!from)
        return from.error().error == ELOOP ? Failure{"changed since it was analysed"}
                                           : Failure::system("cannot be read", from.error().error);
    copy.m_original = std::move(from).value();
    struct stat status {};
    if (::fstat(copy.m_original.get(), &status) != 0)
        return Failure::system("cannot be looked at", errno);
    // Checked on the descriptor the bytes are then read from, so what was confirmed is what gets
    // copied.
    if (auto same = expected.confirm(status); !same)
        return same.error();
    if (const int error = copyFileContents(copy.m_original.get(), copy.m_file.fd(), status.st_size); error != 0)
        return Failure::system("copying it failed", error);
    return copy;
}

Result<void, Failure> ReplacementCopy::commit()
{
    const int fd = m_file.fd();
    struct stat status {};
    if (::fstat(m_original.get(), &status) != 0)
        return Failure::system("cannot be looked at", errno);
    if (auto same = m_expected.confirm(status); !same)
        return same.error();
    // Setting an access control list can alter the permission bits, so this precedes the fchmod
    // below.
    if (const int error = copyAttributes(m_original.get(), fd); error != 0)
        return Failure::system("its extended attributes cannot be kept", error);
    // The owner first: changing it clears the set-id bits that fchmod restores.
    if ((status.st_uid != ::geteuid() || status.st_gid != ::getegid())
        && ::fchown(fd, status.st_uid, status.st_gid) != 0)
        return Failure::system("its owner cannot be kept", errno);
    // The mask drops the file type and keeps set-id, sticky and permission bits: 0100644 becomes
    // 0644.
    if (::fchmod(fd, status.st_mode & 07777) != 0)
        return Failure::system("its permissions cannot be kept", errno);
    // Written through before the last look at the original, so that the
    // commit's own sync is quick and the window before the rename short.
    if (::fsync(fd) != 0)
        return Failure::system("the new copy could not be written through", errno);
    // A rename keeps device and inode, so these can identify the copy under the target's name
    // afterwards.
    struct stat copy {};
    if (::fstat(fd, &copy) != 0)
        return Failure::system("the new copy cannot be looked at", errno);
    // Set only when the identity check refuses, to tell that apart from a commit that failed for
    // another reason.
    std::optional<Failure> refused;
    const auto committed = m_file.commit([&](const struct stat& now) {
        auto same = m_expected.confirm(now);
        if (!same)
            refused = same.error();
        return same;
    });
    if (committed)
        return {};
    if (refused)
        return *refused;
    // The commit may have failed before or after the rename, so the name itself is looked up; if
    // that fails too, the copy counts as not in place.
    struct stat now {};
    m_replaced = ::fstatat(m_file.folder(), m_file.targetName().constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
                 && now.st_dev == copy.st_dev && now.st_ino == copy.st_ino;
    return Failure{(m_replaced ? "the new tags are in place, but not known to be on the disk: "
                               : "the new copy could not take its place: ")
                   + committed.error().reason};
}

/*
 * Keeps the stat fields that mark a file's state and compares them with a later stat, which the
 * path overload takes itself.
 */
#include "cli/FileIdentity.h"

#include <cerrno>
#include <sys/stat.h>

FileIdentity FileIdentity::of(const struct stat& status)
{
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

Result<void, Failure> FileIdentity::confirm(const struct stat& now) const
{
    if (of(now) == *this)
        return {};
    return Failure{"changed since it was analysed"};
}

Result<void, Failure> FileIdentity::confirm(const std::filesystem::path& path) const
{
    struct stat now {};
    // A path that cannot be stat'ed counts as changed.
    if (::stat(path.c_str(), &now) != 0)
        return Failure{"changed since it was analysed"};
    return confirm(now);
}

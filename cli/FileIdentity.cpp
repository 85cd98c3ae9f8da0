/*
 * Reduces what stat reports to the four values that identify a file's state, setting the caller's
 * error only when stat fails.
 */
#include "cli/FileIdentity.h"

#include <cerrno>
#include <sys/stat.h>

std::optional<FileIdentity> FileIdentity::of(const std::filesystem::path& path, int* error)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    return of(status);
}

FileIdentity FileIdentity::of(const struct stat& status)
{
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

#pragma once

#include "files/Failure.h"

#include <ctime>
#include <filesystem>
#include <sys/types.h>

// What tells that a file is still the one that was analysed: the same inode
// on the same device, with the same size and modification time. Taken before
// the analysis reads the file and confirmed again at each step of replacing
// its tags, so that a file rewritten meanwhile (by a download finishing, a
// tag editor, a sync) is never overwritten with tags from its old content.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileIdentity of(const struct stat& status);

    // Done when `now` (or the file at `path` now) is still this file;
    // otherwise "changed since it was analysed", the one word for it.
    Result<void, Failure> confirm(const struct stat& now) const;
    Result<void, Failure> confirm(const std::filesystem::path& path) const;

    friend bool operator==(const FileIdentity& a, const FileIdentity& b)
    {
        return a.device == b.device && a.inode == b.inode && a.size == b.size
               && a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
    }
};

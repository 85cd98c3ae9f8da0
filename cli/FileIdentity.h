#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <sys/types.h>

// What tells that a file is still the one that was analysed: the same inode
// on the same device, with the same size and modification time. Taken before
// the analysis reads the file and compared again just before its tags are
// replaced, so that a file rewritten meanwhile (by a download finishing, a
// tag editor, a sync) is never overwritten with tags from its old content.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    // Links followed; nothing when the file cannot be looked at (the errno in `error`).
    static std::optional<FileIdentity> of(const std::filesystem::path& path, int* error = nullptr);
    static FileIdentity of(const struct stat& status);

    friend bool operator==(const FileIdentity& a, const FileIdentity& b)
    {
        return a.device == b.device && a.inode == b.inode && a.size == b.size
               && a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
    }
};

#pragma once

#include "files/Failure.h"

#include <cstddef>
#include <sys/types.h>

// One open file descriptor, closed exactly once: by close(), which reports
// what the close said, or else by the destructor. Move-only.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();

    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    // open(2) with O_CLOEXEC added; the failure is "open: " and the reason.
    static Result<FileDescriptor, Failure> open(const char* path, int flags, mode_t mode = 0);
    // openat(2) of `name` in the folder open as `folder`, never following a
    // link in its place (O_NOFOLLOW and O_CLOEXEC added); the failure is
    // "open: " and the reason.
    static Result<FileDescriptor, Failure> openIn(int folder, const char* name, int flags, mode_t mode = 0);

    bool isOpen() const { return m_fd >= 0; }
    int get() const { return m_fd; }

    // 0, or the errno of a close that failed. Linux releases the descriptor
    // even then (EINTR included), so it is never retried.
    int close();

    // Up to `count` bytes at `offset`, fewer only where the file ends:
    // reads again after an interrupted or short read.
    Result<std::size_t, Failure> preadFully(void* into, std::size_t count, off_t offset) const;

    // The file's size from fstat.
    Result<off_t, Failure> size() const;

private:
    int m_fd = -1;
};

/*
 * Keeps one owner for a descriptor through moves, with -1 marking an object that holds none. The
 * two opening functions wrap the system's number at once, and failures come back as values
 * carrying errno. Reading at an offset and asking the size leave the file position alone, so they
 * can be mixed in any order.
 */
#include "files/FileDescriptor.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Without this test a self-move would close the descriptor and keep its dead number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Result<FileDescriptor, Failure> FileDescriptor::open(const char* path, int flags, mode_t mode)
{
    const int fd = ::open(path, flags | O_CLOEXEC, mode);
    if (fd < 0)
        return Failure::system("open", errno);
    return FileDescriptor(fd);
}

Result<FileDescriptor, Failure> FileDescriptor::openIn(int folder, const char* name, int flags, mode_t mode)
{
    const int fd = ::openat(folder, name, flags | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return Failure::system("open", errno);
    return FileDescriptor(fd);
}

int FileDescriptor::close()
{
    if (m_fd < 0)
        return EBADF;
    // The member turns -1 before the close runs, so the destructor cannot close a number the
    // system has since reused.
    return ::close(std::exchange(m_fd, -1)) == 0 ? 0 : errno;
}

Result<std::size_t, Failure> FileDescriptor::preadFully(void* into, std::size_t count, off_t offset) const
{
    auto* next = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < count) {
        // Asked for 100 bytes and given 60, the next round asks for 40 at offset + 60.
        const ssize_t got = ::pread(m_fd, next + done, count - done, offset + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Failure::system("read", errno);
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

Result<off_t, Failure> FileDescriptor::size() const
{
    struct stat status {};
    if (::fstat(m_fd, &status) != 0)
        return Failure::system("fstat", errno);
    return status.st_size;
}

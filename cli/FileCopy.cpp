/*
 * Copies in a loop that starts with the kernel's copy and may switch, once and for good, to read
 * and write. Both ways advance the descriptors' own offsets, so the switch resumes where the
 * kernel stopped.
 */
#include "cli/FileCopy.h"

#include <cerrno>
#include <vector>

#include <unistd.h>

int copyFileContents(int from, int to, off_t size)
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
            // A write may take fewer bytes than asked; an interrupted one counts as zero.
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
        // Without this, a source that ends early would loop forever.
        if (n == 0)
            return ESTALE;
        done += n;
    }
    return 0;
}

/*
 * Serves TagLib's reads and edits on a single open descriptor. m_position is where the next
 * readBlock() or writeBlock() starts; insert() and removeBlock() take absolute offsets and shift
 * the rest of the file through moveTail(). Failures meet in fail(), and once m_error is set
 * nothing more is written, moved or cut, so whoever saves has to ask firstError() afterwards.
 */
#include "cli/DescriptorStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr off_t kBlock = 1 << 20;

} // namespace

DescriptorStream::DescriptorStream(FileDescriptor fd, bool writable) : m_fd(std::move(fd)), m_writable(writable) {}

TagLib::FileName DescriptorStream::name() const { return TagLib::FileName(""); }

TagLib::ByteVector DescriptorStream::readBlock(Count length)
{
    // A size read from a damaged header can ask for far more than the file
    // holds; never allocate more than what is left.
    const off_t size = off_t(this->length());
    const off_t left = std::max<off_t>(0, size - m_position);
    // At position 90 of a 100-byte file a request for 4096 bytes becomes 10; at or past the end it
    // becomes 0.
    const auto wanted = std::size_t(std::min<std::uint64_t>(length, std::uint64_t(left)));
    TagLib::ByteVector bytes(static_cast<unsigned int>(wanted), '\0');
    const auto got = m_fd.preadFully(bytes.data(), wanted, m_position);
    if (!got) {
        fail(got.error().error);
        return {};
    }
    bytes.resize(static_cast<unsigned int>(got.value()));
    m_position += off_t(got.value());
    return bytes;
}

void DescriptorStream::writeBlock(const TagLib::ByteVector& data)
{
    if (writeAt(data.data(), data.size(), m_position))
        m_position += off_t(data.size());
}

void DescriptorStream::insert(const TagLib::ByteVector& data, Start start, Count replace)
{
    const auto at = off_t(start);
    const auto size = off_t(data.size());
    const auto replaced = off_t(replace);
    // Longer data needs the tail moved first, or it would overwrite bytes not yet copied: 10 bytes
    // replacing 4 at offset 10 shift the tail from 14 to 20.
    if (size > replaced && !moveTail(at + replaced, at + size))
        return;
    if (!writeAt(data.data(), data.size(), at))
        return;
    // Shorter data is written first and the gap closed afterwards: 4 bytes replacing 10 at offset
    // 10 leave 6 to remove at 14.
    if (size < replaced)
        removeBlock(Start(at + size), Count(replaced - size));
    m_position = at + size;
}

void DescriptorStream::removeBlock(Start start, Count length)
{
    const off_t size = off_t(this->length());
    const auto at = off_t(start);
    const auto end = std::min<off_t>(size, at + off_t(length));
    if (at >= end)
        return;
    // Cut only after the whole tail has moved; after a failed move the end of the file may hold
    // the only copy.
    if (moveTail(end, at))
        truncate(Offset(size - (end - at)));
}

void DescriptorStream::seek(Offset offset, Position p)
{
    switch (p) {
    case Beginning: m_position = off_t(offset); break;
    case Current: m_position += off_t(offset); break;
    case End: m_position = off_t(length()) + off_t(offset); break;
    }
    m_position = std::max<off_t>(0, m_position);
}

DescriptorStream::Offset DescriptorStream::length()
{
    const auto size = m_fd.size();
    if (!size) {
        fail(size.error().error);
        return 0;
    }
    return Offset(size.value());
}

void DescriptorStream::truncate(Offset length)
{
    if (!m_writable || m_error != 0) {
        fail(EBADF);
        return;
    }
    if (::ftruncate(m_fd.get(), off_t(length)) != 0)
        fail(errno);
}

bool DescriptorStream::writeAt(const char* data, std::size_t count, off_t at)
{
    if (!m_writable)
        fail(EBADF);
    for (std::size_t done = 0; m_error == 0 && done < count;) {
        const ssize_t n = ::pwrite(m_fd.get(), data + done, count - done, at + off_t(done));
        if (n < 0 && errno != EINTR)
            fail(errno);
        // An interrupted call counts as zero bytes and is tried again; a partial write goes on
        // from where it stopped.
        done += n > 0 ? std::size_t(n) : 0;
    }
    return m_error == 0;
}

bool DescriptorStream::moveTail(off_t from, off_t to)
{
    const off_t size = off_t(length());
    if (from >= size || from == to)
        return m_error == 0;
    std::vector<char> buffer(std::size_t(std::min(kBlock, size - from)));
    const off_t total = size - from;
    // Moving 2.5 MiB towards the end copies from offsets 1.5, 0.5 and 0 MiB, in that order;
    // towards the start from 0, 1 and 2.
    for (off_t moved = 0; moved < total && m_error == 0;) {
        const off_t n = std::min<off_t>(off_t(buffer.size()), total - moved);
        // Towards the end: from the last block back, so that nothing is
        // overwritten before it has been read.
        const off_t offset = to > from ? total - moved - n : moved;
        const auto got = m_fd.preadFully(buffer.data(), std::size_t(n), from + offset);
        if (!got || off_t(got.value()) != n) {
            fail(got ? EIO : got.error().error);
            break;
        }
        writeAt(buffer.data(), std::size_t(n), to + offset);
        moved += n;
    }
    return m_error == 0;
}

void DescriptorStream::fail(int error)
{
    // Later failures leave the first errno in place, and an error of 0 becomes EIO so that it
    // still counts as one.
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
}

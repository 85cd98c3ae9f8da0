#pragma once

#include "files/FileDescriptor.h"

#include <taglib/taglib.h>
#include <taglib/tiostream.h>

// TagLib's view of a file through a descriptor the writer opened itself, so
// that TagLib never opens anything by a name someone else can change. Reads
// and writes go straight to the descriptor (pread and pwrite, no buffer), and
// the first one that fails is kept with its errno: TagLib's own stream loses
// a failed write in its stdio buffer, and its save() then says success.
class DescriptorStream final : public TagLib::IOStream {
public:
#if TAGLIB_MAJOR_VERSION >= 2
    using Offset = TagLib::offset_t;
    using Start = TagLib::offset_t;
    using Count = size_t;
#else
    using Offset = long;
    using Start = unsigned long;
    using Count = unsigned long;
#endif

    // Takes `fd`; `writable` when TagLib may change the file.
    DescriptorStream(FileDescriptor fd, bool writable);

    const FileDescriptor& descriptor() const { return m_fd; }
    // The errno of the first read, write or truncation that failed; 0 when
    // none did. Writes after a failed one are not attempted.
    int firstError() const { return m_error; }

    TagLib::FileName name() const override;
    TagLib::ByteVector readBlock(Count length) override;
    void writeBlock(const TagLib::ByteVector& data) override;
    void insert(const TagLib::ByteVector& data, Start start = 0, Count replace = 0) override;
    void removeBlock(Start start = 0, Count length = 0) override;
    bool readOnly() const override { return !m_writable; }
    bool isOpen() const override { return m_fd.isOpen(); }
    void seek(Offset offset, Position p = Beginning) override;
    Offset tell() const override { return Offset(m_position); }
    Offset length() override;
    void truncate(Offset length) override;

private:
    bool writeAt(const char* data, std::size_t count, off_t at);
    // Moves the bytes from `from` to the end of the file so that they start
    // at `to`, in blocks, the later ones first when moving towards the end.
    bool moveTail(off_t from, off_t to);
    void fail(int error);

    FileDescriptor m_fd;
    bool m_writable;
    off_t m_position = 0;
    int m_error = 0;
};

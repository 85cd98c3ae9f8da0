// Writes that fail part way, as full disks and network shares make them fail:
// every one must leave the original byte for byte as it was and nothing else
// behind, or (where the failure missed the write) a whole, correct file.
#include "tests/cli/TaggedFiles.h"
#include "tests/support/FaultyMount.h"

#include <QDir>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using TagWriter::Status;

class TagWriterFaults : public TaggedFilesSuite {};

TEST_F(TagWriterFaults, AFailedCloseOrFsyncLeavesEveryFormatAsItWas)
{
    QMap<QString, QByteArray> seed;
    for (const Format& f : formats)
        seed.insert(QString::fromUtf8(f.name), QByteArray::fromStdString(readBytes(original(f))));
    for (const auto mode : {FaultyMount::Mode::flushFails, FaultyMount::Mode::fsyncFails}) {
        FaultyMount mount(mode, seed);
        if (!mount.isMounted())
            GTEST_SKIP() << "FUSE cannot be mounted here";
        for (const Format& f : formats) {
            SCOPED_TRACE(f.name);
            const fs::path file = QFile::encodeName(mount.path(QString::fromUtf8(f.name))).toStdString();
            const TagWriter::Outcome o = TagWriter::write(TagWriter::inspect(file), fSharpMinor(), {});
            EXPECT_EQ(o.status, Status::leftAlone);
            EXPECT_NE(o.reason.find("Input/output error"), std::string::npos) << o.reason;
            EXPECT_EQ(readBytes(file), readBytes(original(f)));
        }
        EXPECT_EQ(QDir(mount.folder()).entryList(QDir::Files | QDir::Hidden).size(), seed.size())
            << "a copy was left behind";
    }
}

// A RAM disk of its own, mounted where the test runs as root; skipped elsewhere.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& where, long bytes) : m_where(where)
    {
        fs::create_directories(where);
        const std::string options = "size=" + std::to_string(bytes);
        m_mounted = ::geteuid() == 0 && ::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_where.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }

    // Fills the disk until `left` bytes are free (to the page).
    void leave(long left) const
    {
        struct statvfs s {};
        ::statvfs(m_where.c_str(), &s);
        const long free = long(s.f_bavail * s.f_frsize);
        if (free > left)
            std::ofstream(m_where / "filler", std::ios::binary) << std::string(size_t(free - left), 'x');
    }

private:
    fs::path m_where;
    bool m_mounted = false;
};

// From no room for the copy at all up to room to spare, page by page around
// the copy's own size: the copy fails, or TagLib's growth of it does, or the
// write succeeds. Never a broken original.
TEST_F(TagWriterFaults, AFullDiskLeavesEveryFormatWholeAtEveryFillLevel)
{
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        const auto size = long(fs::file_size(original(f)));
        const std::string audio = audioChecksum(original(f));
        int leftAlone = 0;
        int written = 0;
        for (long spare = -8192; spare <= 16384; spare += 4096) {
            SCOPED_TRACE(spare);
            const SmallDisk disk(files().path("disk"), 3 * size + (1 << 20));
            if (!disk.mounted())
                GTEST_SKIP() << "a RAM disk can only be mounted as root";
            const fs::path file = files().path("disk") / f.name;
            fs::copy_file(original(f), file);
            disk.leave(size + spare);
            const TagWriter::Outcome o = TagWriter::write(TagWriter::inspect(file), fSharpMinor(), {});
            if (o.status == Status::written) {
                ++written;
                EXPECT_TRUE(o.reason.empty()) << o.reason;
                EXPECT_EQ(audioChecksum(file), audio);
            } else {
                ++leftAlone;
                EXPECT_EQ(o.status, Status::leftAlone);
                EXPECT_NE(o.reason.find(std::strerror(ENOSPC)), std::string::npos) << o.reason;
                EXPECT_EQ(readBytes(file), readBytes(original(f)));
            }
            EXPECT_EQ(std::distance(fs::directory_iterator(files().path("disk")), fs::directory_iterator()), 2)
                << "a copy was left behind";
        }
        EXPECT_GT(leftAlone, 0);
        EXPECT_GT(written, 0);
    }
}

} // namespace

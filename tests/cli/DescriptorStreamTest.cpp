// TagLib's edits through DescriptorStream: growing, shrinking and cutting a
// file in place must leave exactly the bytes a plain string edit leaves, over
// files larger than one block of the tail's move, and a write that fails must
// be kept with its errno.
#include "cli/DescriptorStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

std::string randomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

class DescriptorStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = (std::filesystem::temp_directory_path() / "zovra-stream-XXXXXX").string();
        const int fd = ::mkstemp(name.data());
        ASSERT_GE(fd, 0);
        ::close(fd);
        m_path = name;
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    DescriptorStream open(const std::string& contents, bool writable = true) const
    {
        std::FILE* f = std::fopen(m_path.c_str(), "wb");
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
        return DescriptorStream(FileDescriptor(::open(m_path.c_str(), writable ? O_RDWR : O_RDONLY)), writable);
    }

    std::string contents() const
    {
        std::string bytes(std::filesystem::file_size(m_path), '\0');
        std::FILE* f = std::fopen(m_path.c_str(), "rb");
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        bytes.resize(got);
        return bytes;
    }

    std::filesystem::path m_path;
};

TagLib::ByteVector vector(const std::string& s) { return TagLib::ByteVector(s.data(), unsigned(s.size())); }

// Each edit against the same edit of a string, on a file of 2.5 blocks so
// that moving the tail takes several reads and writes in either direction.
TEST_F(DescriptorStreamTest, InsertAndRemoveEditTheFileAsAStringEditWould)
{
    const std::string original = randomBytes((5 << 20) / 2, 1);
    struct Edit {
        const char* what;
        std::size_t start;
        std::size_t replace; // with insert; the length removed with removeBlock
        std::size_t inserted;
        bool remove;
    };
    const Edit edits[] = {
        {"grow at the start", 0, 0, 3000, false},
        {"grow a tag in the middle", 1000, 200, 70'000, false},
        {"replace with as many bytes", 4096, 512, 512, false},
        {"shrink a tag", 10, 5000, 100, false},
        {"append at the end", original.size(), 0, 1234, false},
        {"remove from the start", 0, 3 << 20, 0, true},
        {"remove in the middle", 1 << 20, 4097, 0, true},
        {"remove past the end", original.size() - 10, 1000, 0, true},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        DescriptorStream stream = open(original);
        std::string expected = original;
        if (e.remove) {
            stream.removeBlock(DescriptorStream::Start(e.start), DescriptorStream::Count(e.replace));
            expected.erase(e.start, e.replace);
        } else {
            const std::string data = randomBytes(e.inserted, 2);
            stream.insert(vector(data), DescriptorStream::Start(e.start), DescriptorStream::Count(e.replace));
            expected.replace(e.start, e.replace, data);
        }
        EXPECT_EQ(stream.firstError(), 0);
        EXPECT_EQ(std::size_t(stream.length()), expected.size());
        EXPECT_TRUE(contents() == expected);
    }
}

// What TagLib reads and where it stands afterwards, a claimed size far past
// the end included.
TEST_F(DescriptorStreamTest, ReadsGiveWhatTheFileHoldsFromWhereTheStreamStands)
{
    const std::string bytes = randomBytes(10'000, 3);
    DescriptorStream stream = open(bytes, false);
    stream.seek(100);
    EXPECT_TRUE(stream.readBlock(50) == vector(bytes.substr(100, 50)));
    EXPECT_EQ(stream.tell(), 150);
    stream.seek(-20, TagLib::IOStream::End);
    EXPECT_TRUE(stream.readBlock(4'000'000'000u) == vector(bytes.substr(bytes.size() - 20)));
    EXPECT_EQ(stream.tell(), DescriptorStream::Offset(bytes.size()));
    EXPECT_TRUE(stream.readBlock(10).isEmpty());
    EXPECT_TRUE(stream.readOnly());
    EXPECT_EQ(stream.firstError(), 0);
}

// A write refused by the system is kept with the system's reason, and
// nothing later is written after it.
TEST_F(DescriptorStreamTest, AFailedWriteIsKeptWithItsErrno)
{
    {
        DescriptorStream stream = open("abc", false);
        stream.writeBlock(vector("x"));
        EXPECT_EQ(stream.firstError(), EBADF);
    }
    // A file size limit makes the kernel refuse the growth as a full disk
    // would, with EFBIG.
    const std::string bytes = randomBytes(8192, 4);
    DescriptorStream stream = open(bytes);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = 10'000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    stream.insert(vector(randomBytes(4096, 5)), 100, 0);
    const int error = stream.firstError();
    stream.seek(0);
    stream.writeBlock(vector("later"));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(stream.firstError(), EFBIG);
    EXPECT_EQ(contents().substr(0, 5), bytes.substr(0, 5)) << "a write after the failure was made";
}

} // namespace

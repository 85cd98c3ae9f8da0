/*
 * Exercises FileDescriptor on real files: positioned reads up to and past the end, ownership
 * through moves and explicit closes, and the error of a failed open. The ownership test keeps the
 * bare descriptor number and asks the system about it, so it does not depend on what the object
 * says of itself.
 */
#include "files/FileDescriptor.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <fcntl.h>

namespace {

// F_GETFD fails on a number that is not open, and asking changes nothing.
bool stillOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(FileDescriptor, ReadsWhatIsAskedAndFewerOnlyWhereTheFileEnds)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("bytes"));
    QByteArray bytes(3 << 20, '\0'); // more than one read of a pipe or a FUSE page gives
    // 7 is odd, so the low byte takes all 256 values before repeating; a read from a wrong offset
    // shows unless it is off by a multiple of 256.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    QFile out(dir.filePath("bytes"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    // Closing flushes QFile's buffer, so the descriptor opened next sees all the bytes.
    out.close();

    auto fd = FileDescriptor::open(path.constData(), O_RDONLY);
    ASSERT_TRUE(fd) << fd.error().reason;
    struct Case {
        off_t offset;
        std::size_t asked;
        std::size_t got;
    };
    const auto size = std::size_t(bytes.size());
    const Case cases[] = {
        {0, size, size},
        {5, 10, 10},
        {off_t(size - 4), 10, 4}, // the last four bytes
        {off_t(size), 10, 0},     // at the end
        {off_t(size + 100), 10, 0},
    };
    for (const Case& c : cases) {
        std::string into(c.asked, '\0');
        const auto got = fd.value().preadFully(into.data(), c.asked, c.offset);
        ASSERT_TRUE(got) << got.error().reason;
        EXPECT_EQ(got.value(), c.got) << "at " << c.offset;
        // mid gives an empty array at or past the end, which matches a read that got 0 bytes.
        EXPECT_EQ(QByteArray(into.data(), qsizetype(got.value())), bytes.mid(qsizetype(c.offset), qsizetype(c.got)));
    }
    EXPECT_EQ(fd.value().size().value(), off_t(size));
}

TEST(FileDescriptor, ClosesExactlyOnceWhoeverHoldsIt)
{
    auto opened = FileDescriptor::open("/dev/null", O_RDONLY);
    ASSERT_TRUE(opened);
    const int number = opened.value().get();
    {
        FileDescriptor moved(std::move(opened).value());
        FileDescriptor second;
        second = std::move(moved);
        EXPECT_FALSE(moved.isOpen());
        EXPECT_TRUE(stillOpen(number));
    }
    EXPECT_FALSE(stillOpen(number)) << "closed with its last holder";

    auto explicitly = FileDescriptor::open("/dev/null", O_RDONLY);
    ASSERT_TRUE(explicitly);
    const int again = explicitly.value().get();
    EXPECT_EQ(explicitly.value().close(), 0);
    EXPECT_FALSE(stillOpen(again));
    // The number may be reused by the next open; a second close must not take it.
    auto reuser = FileDescriptor::open("/dev/null", O_RDONLY);
    ASSERT_TRUE(reuser);
    // An open takes the lowest free number, so reuser normally has the one just closed. Passing
    // that old number to the system again would close reuser's file.
    EXPECT_EQ(explicitly.value().close(), EBADF);
    EXPECT_TRUE(stillOpen(reuser.value().get()));
}

TEST(FileDescriptor, AnOpenThatFailsSaysTheSystemsReason)
{
    const auto fd = FileDescriptor::open("/nonexistent/zovra", O_RDONLY);
    ASSERT_FALSE(fd);
    EXPECT_EQ(fd.error().error, ENOENT);
    EXPECT_EQ(fd.error().reason, "open: No such file or directory");
}

} // namespace

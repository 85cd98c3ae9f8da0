/*
 * Follows ReplacementFile from create through write to commit: the new contents go to a temporary
 * beside the target, and the commit renames it into place. The tests look at the folder from
 * outside, comparing contents, mode and the full list of names, so a lost old file and a forgotten
 * temporary both show. Failures are provoked by bad targets, by a FUSE mount that reports errors
 * late and by signals raised in a forked child. The last test covers the cleanup of temporaries
 * that a killed run could not remove itself.
 */
#include "files/ReplacementFile.h"

#include "files/LocalPath.h"
#include "files/PendingTemporaries.h"
#include "tests/support/FaultyMount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The marker keeps a missing or unreadable file from passing for an empty one.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type. stat follows
// links, and a failed call leaves the zeroed struct, so the result is then 0.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::stat(LocalPath::toBytes(path).constData(), &info);
    return info.st_mode & 07777;
}

// Every name in the folder, hidden ones included: a temporary left behind shows.
QStringList namesIn(const QString& folder)
{
    // QDir::System adds dangling links and special files to the list; sorting by name lets callers
    // compare whole lists.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A failed ASSERT returns from this helper only, so the calling test goes on. The bytes are
// flushed when the QFile is destroyed on return.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ReplacementFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.filePath(name); }
};

TEST_F(ReplacementFileTest, ReplacesAnExistingFileKeepingItsModeAndLeavesNothingElse)
{
    writeFile(at("old.csv"), "old contents\n");
    ::chmod(QFile::encodeName(at("old.csv")).constData(), 0640);

    auto created = ReplacementFile::create(at("old.csv"));
    ASSERT_TRUE(created) << created.error().reason;
    ReplacementFile& file = created.value();
    // A rename cannot cross file systems, so the temporary has to be in the target's own folder.
    EXPECT_TRUE(QFileInfo(file.temporaryPath()).absolutePath() == dir.path()) << "beside the target";
    EXPECT_EQ(contentsOf(at("old.csv")), "old contents\n") << "untouched until the commit";
    ASSERT_TRUE(file.write("new ") && file.write("contents\n"));
    const auto committed = file.commit();
    ASSERT_TRUE(committed) << committed.error().reason;

    EXPECT_EQ(contentsOf(at("old.csv")), "new contents\n");
    // A new file under the common umask 022 would get 0644, so 0640 shows that the mode was taken
    // from the old file.
    EXPECT_EQ(modeOf(at("old.csv")), mode_t(0640));
    EXPECT_EQ(namesIn(dir.path()), QStringList{"old.csv"});
}

TEST_F(ReplacementFileTest, ANewFileGetsTheUsualModeUnderTheUmask)
{
    const mode_t before = ::umask(027);
    // The umask belongs to the whole process. Only a bool is kept here, so that it is restored
    // before an ASSERT can leave the test.
    const bool written = replaceFileContents(at("new.csv"), "a\n").ok();
    ::umask(before);

    ASSERT_TRUE(written);
    EXPECT_EQ(contentsOf(at("new.csv")), "a\n");
    EXPECT_EQ(modeOf(at("new.csv")), mode_t(0640)) << "0666 less the umask 027";
}

TEST_F(ReplacementFileTest, AnUncommittedFileRemovesItsTemporaryAndLeavesTheTarget)
{
    writeFile(at("old.csv"), "old\n");
    {
        auto file = ReplacementFile::create(at("old.csv"));
        ASSERT_TRUE(file && file.value().write("half a wri"));
        // The target and the temporary. The scope then ends without a commit, and the destructor
        // has to remove the second.
        EXPECT_EQ(namesIn(dir.path()).size(), 2);
    }
    EXPECT_EQ(contentsOf(at("old.csv")), "old\n");
    EXPECT_EQ(namesIn(dir.path()), QStringList{"old.csv"});
}

TEST_F(ReplacementFileTest, AMovedFileCommitsOnceAndItsEmptyShellRemovesNothing)
{
    auto created = ReplacementFile::create(at("out.csv"));
    ASSERT_TRUE(created && created.value().write("moved\n"));
    ReplacementFile second(std::move(created).value());
    {
        ReplacementFile destroyedEmpty(std::move(second));
        // The temporary goes back into an object that was already moved from. destroyedEmpty then
        // dies holding nothing; if its destructor still removed the temporary, the commit below
        // would have nothing to rename.
        second = std::move(destroyedEmpty);
    }
    const auto committed = second.commit();
    ASSERT_TRUE(committed) << committed.error().reason;
    EXPECT_EQ(contentsOf(at("out.csv")), "moved\n");
    EXPECT_EQ(namesIn(dir.path()), QStringList{"out.csv"});
}

TEST_F(ReplacementFileTest, ALinkKeepsPointingAtTheReplacedFile)
{
    QDir().mkpath(at("real"));
    writeFile(at("real/data.csv"), "old\n");
    ASSERT_TRUE(QFile::link(at("real/data.csv"), at("link.csv")));

    ASSERT_TRUE(replaceFileContents(at("link.csv"), "new\n"));

    // A rename over the link's own name would have turned it into a plain file and left
    // real/data.csv with its old contents.
    EXPECT_TRUE(QFileInfo(at("link.csv")).isSymLink());
    EXPECT_EQ(contentsOf(at("real/data.csv")), "new\n");
    EXPECT_EQ(namesIn(at("real")), QStringList{"data.csv"});
}

TEST_F(ReplacementFileTest, NamesThatAreNotUtf8AreWrittenUnderTheirOwnBytes)
{
    // The byte E9 followed by a dot is not valid UTF-8, so the name survives the trip through
    // QString only by way of LocalPath's escapes.
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/caf\xe9.csv";
    ASSERT_TRUE(replaceFileContents(LocalPath::fromBytes(bytes), "x\n"));

    struct stat info {};
    EXPECT_EQ(::stat(bytes.constData(), &info), 0);
    EXPECT_EQ(info.st_size, 2);
    ::unlink(bytes.constData()); // QTemporaryDir cannot name it
}

TEST_F(ReplacementFileTest, FailuresNameTheirStepAndLeaveNoTemporary)
{
    QDir().mkpath(at("a folder"));
    struct Case {
        const char* name;
        QString target;
        const char* reason;
    };
    // The missing folder already stops the temporary from being created. A folder as the target is
    // noticed only at the rename, when the temporary exists and has been written, so that case
    // also checks the removal after a late failure.
    const Case cases[] = {
        {"folder missing", at("gone/out.csv"), "create: No such file or directory"},
        {"target is a folder", at("a folder"), "rename: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto replaced = replaceFileContents(c.target, "x\n");
        ASSERT_FALSE(replaced);
        EXPECT_EQ(replaced.error().reason, c.reason);
        EXPECT_EQ(namesIn(dir.path()), QStringList{"a folder"});
    }
}

// A file system that reports its write-back error only at close or fsync, as
// network mounts do: the commit fails with that reason and the old file keeps
// every byte.
TEST(ReplacementFileOnFaultyMount, AFailedCloseOrFsyncLeavesTheTargetAsItWas)
{
    const QByteArray old = "File,Key,Wheel,BPM,Alt Key,Length,Path\nx\n";
    struct Case {
        const char* name;
        FaultyMount::Mode mode;
        const char* reason;
    };
    const Case cases[] = {
        {"close fails", FaultyMount::Mode::flushFails, "close: Input/output error"},
        {"fsync fails", FaultyMount::Mode::fsyncFails, "fsync: Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyMount mount(c.mode, {{"old.csv", old}});
        // GTEST_SKIP returns from the test, so the cases after this one are skipped too.
        if (!mount.isMounted())
            GTEST_SKIP() << "FUSE cannot be mounted here";

        auto created = ReplacementFile::create(mount.path("old.csv"));
        ASSERT_TRUE(created) << created.error().reason;
        ReplacementFile& file = created.value();
        // The write itself succeeds; the error comes out only in commit, whose result therefore
        // has to be checked.
        EXPECT_TRUE(file.write("new contents that never arrive\n"));
        const auto committed = file.commit();
        ASSERT_FALSE(committed);
        EXPECT_EQ(committed.error().reason, c.reason);

        EXPECT_EQ(contentsOf(mount.path("old.csv")), old);
        EXPECT_EQ(namesIn(mount.folder()), QStringList{"old.csv"});
    }
}

// The counterpart to the test above: the same kind of mount without a fault lets the replacement
// through, so the failures there come from the injected errors and not from FUSE itself.
TEST(ReplacementFileOnFaultyMount, AWellBehavedMountIsReplaced)
{
    FaultyMount mount(FaultyMount::Mode::none, {{"old.csv", "old\n"}});
    if (!mount.isMounted())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    const auto replaced = replaceFileContents(mount.path("old.csv"), "new\n");
    EXPECT_TRUE(replaced) << replaced.error().reason;
    EXPECT_EQ(contentsOf(mount.path("old.csv")), "new\n");
    EXPECT_EQ(namesIn(mount.folder()), QStringList{"old.csv"});
}

// In a child: a temporary made, then the signal. Each signal the child
// catches removes the temporary and still ends it by that signal; one it was
// started ignoring stays ignored.
TEST_F(ReplacementFileTest, AnInterruptRemovesThePendingTemporaryAndStillEndsTheProcess)
{
    writeFile(at("song.mp3"), "old\n");
    struct Case {
        int signal;
        bool ignoredAtStart;
    };
    for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGHUP, true}}) {
        SCOPED_TRACE(strsignal(c.signal));
        // The child keeps the changed signal handling, and its death, out of the test process.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // This has to come before removeOnInterrupt, which must find the signal already
            // ignored in order to leave it so.
            if (c.ignoredAtStart)
                std::signal(c.signal, SIG_IGN);
            PendingTemporaries::removeOnInterrupt();
            auto file = ReplacementFile::create(at("song.mp3"));
            // Exit code 3 means the setup failed, and 4 that a signal meant to end the child did
            // not. _exit also skips the child's copy of the fixture, whose destructor would delete
            // the folder the parent still examines.
            if (!file || !file.value().write("half"))
                ::_exit(3);
            ::raise(c.signal);
            ::_exit(c.ignoredAtStart ? 0 : 4); // leaves the temporary: no destructor runs
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.ignoredAtStart) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an ignored signal ended it";
            EXPECT_EQ(namesIn(dir.path()).size(), 2) << "the _exit leaves the temporary";
            // Clears the leftover so that a case added after this one starts with song.mp3 alone.
            for (const QString& name : namesIn(dir.path()))
                if (name != "song.mp3")
                    QFile::remove(at(name));
            continue;
        }
        // A handler that cleaned up and then called exit would fail here: the parent must see a
        // death by signal, not an exit code.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(namesIn(dir.path()), QStringList{"song.mp3"});
        EXPECT_EQ(contentsOf(at("song.mp3")), "old\n");
    }
}

// What a killed run left: removed when it is a temporary of ours by its name,
// a minute old and open nowhere; anything else stays.
TEST_F(ReplacementFileTest, LeftoversOfAKilledRunAreRecognisedAndRemoved)
{
    // Creates a file last modified the given number of seconds ago. The first timespec is the
    // access time, which UTIME_OMIT leaves alone; the second is the modification time.
    const auto aged = [&](const QString& name, int seconds) {
        writeFile(at(name), "x");
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - seconds, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(at(name)).constData(), times, 0);
    };
    // The accepted form is a dot, the target's name, ".zovra-", six letters or digits and ".tmp".
    // At 120 s this one is past the one-minute limit given below, while the 10 s one is not.
    aged(".song.mp3.zovra-Ab3dE9.tmp", 120);
    aged(".other.flac.zovra-000000.tmp", 120);
    aged(".young.mp3.zovra-Ab3dE9.tmp", 10); // a run may still be writing it
    aged(".held.mp3.zovra-Ab3dE9.tmp", 120); // open: a run is writing it
    aged(".song.mp3.zovra-Ab3dE.tmp", 120);  // not our pattern
    aged(".song.mp3.Ab3dE9xy.tmp", 120);     //
    aged("song.mp3.zovra-Ab3dE9.tmp", 120);  // not hidden: the user's
    aged(".song.mp3.zovra-Ab3d-9.tmp", 120); //
    // Stays open until the end of the test, across the removeLeftovers call. Opening for reading
    // leaves the modification time at 120 s ago, so only the open handle protects this file.
    QFile held(at(".held.mp3.zovra-Ab3dE9.tmp"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));

    const QStringList removed = ReplacementFile::removeLeftovers(dir.path(), std::chrono::minutes(1));
    // Compared as sets because the order of the returned paths does not matter.
    EXPECT_EQ(QSet<QString>(removed.begin(), removed.end()),
              (QSet<QString>{at(".song.mp3.zovra-Ab3dE9.tmp"), at(".other.flac.zovra-000000.tmp")}));
    EXPECT_EQ(namesIn(dir.path()),
              (QStringList{".held.mp3.zovra-Ab3dE9.tmp", ".song.mp3.Ab3dE9xy.tmp", ".song.mp3.zovra-Ab3d-9.tmp",
                           ".song.mp3.zovra-Ab3dE.tmp", ".young.mp3.zovra-Ab3dE9.tmp", "song.mp3.zovra-Ab3dE9.tmp"}));

    // What it makes itself has the same pattern.
    auto made = ReplacementFile::create(at("song.mp3"));
    ASSERT_TRUE(made);
    // Ties creation to recognition: if the names made by create stopped matching, the cleanup
    // would pass over the leftovers of killed runs.
    EXPECT_TRUE(ReplacementFile::isTemporaryName(QFileInfo(made.value().temporaryPath()).fileName().toUtf8()));
}

} // namespace

/*
 * Checks which audio files a given path expands to and in what order, and which of them count as
 * new. The tests build real entries on disk in a temporary Tree, run them through expanded() and
 * compare the results as paths relative to the tree's root. The tests of expandNew also pass in a
 * set of identity keys, which the call reads and adds to, so one batch affects the next. Names
 * that are not UTF-8 are created and compared as raw bytes through LocalPath.
 */
#include "AudioFiles.h"
#include "LocalPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

// Readable failure messages (found by argument-dependent lookup).
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A temporary folder that makes empty files and folders by relative path.
class Tree {
public:
    // QTemporaryDir cannot see names that are not UTF-8; this removes them too.
    ~Tree()
    {
        // Runs before m_dir is destroyed, so root() still names the folder. The overload with an
        // error code reports a failed removal instead of throwing, which would end the program
        // from inside a destructor.
        std::error_code error;
        std::filesystem::remove_all(LocalPath::toFileSystem(root()), error);
    }

    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, so
    // the calling test runs on with the failure recorded.
    void file(const QString& relative) const
    {
        const QString p = path(relative);
        // Opening a file for writing does not create its parent folders, so they are made first.
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << p.toStdString();
    }

    void files(const QStringList& relatives) const
    {
        for (const QString& r : relatives)
            file(r);
    }

    // Paths relative to the root, for readable expectations.
    QStringList relative(const QStringList& paths) const
    {
        QStringList out;
        for (const QString& p : paths)
            out.append(QDir(root()).relativeFilePath(p));
        return out;
    }

private:
    QTemporaryDir m_dir;
};

// Starts each call from an empty list, so a result never holds entries of an earlier expansion.
QStringList expanded(const QString& path)
{
    QStringList into;
    AudioFiles::expand(path, into);
    return into;
}

TEST(AudioFiles, QualifiesByLastExtensionOfTheNameIgnoringCase)
{
    struct Case {
        const char* name;
        bool expected;
    };
    // Only the last dot of the last path component counts: "a.mp3.txt" fails on "txt", and the dot
    // in "/m/dir.mp3/readme" belongs to a folder. A bare ".mp3" qualifies, "mp3" without a dot
    // does not.
    const Case cases[] = {
        {"a.wav", true},   {"a.wave", true},  {"a.mp3", true},   {"a.m4a", true},
        {"a.aac", true},   {"a.aif", true},   {"a.aiff", true},  {"a.aifc", true},
        {"a.flac", true},  {"a.caf", true},   {"a.mp4", true},   {"a.alac", true},
        {"a.m4b", true},   {"A.MP3", true},   {"a.Mp3", true},   {"a.txt.wav", true},
        {".mp3", true},    {"/m/x.y/a.FLAC", true},
        {"a.mp3.txt", false}, {"mp3", false}, {"a.", false},   {"a.ogg", false},
        {"a.mp33", false}, {"/m/dir.mp3/readme", false}, {"", false},
    };
    // Pins the size of the list: the 13 extensions each have a case above, so adding one fails
    // here until the table is looked at again.
    EXPECT_EQ(AudioFiles::audioExtensions().size(), 13);
    for (const Case& c : cases)
        EXPECT_EQ(AudioFiles::qualifies(QString::fromUtf8(c.name)), c.expected) << c.name;
}

TEST(AudioFiles, IdentityKeyIsAbsoluteCleanedAndCaseSensitive)
{
    EXPECT_EQ(AudioFiles::identityKey("/m/./x.mp3"), "/m/x.mp3");
    EXPECT_EQ(AudioFiles::identityKey("/m//a/../x.mp3"), "/m/x.mp3");
    EXPECT_EQ(AudioFiles::identityKey("/m/a/"), "/m/a");
    EXPECT_NE(AudioFiles::identityKey("/m/X.mp3"), AudioFiles::identityKey("/m/x.mp3"));
    // A relative path is resolved against the working directory, so its key holds only while that
    // directory stays the same.
    EXPECT_EQ(AudioFiles::identityKey("x.mp3"), QDir::currentPath() + "/x.mp3");
    EXPECT_EQ(AudioFiles::identityKey("./a/../x.mp3"), QDir::currentPath() + "/x.mp3");
}

TEST(AudioFiles, FolderIsWalkedAndSortedByWholePathInNaturalOrder)
{
    Tree t;
    // created out of order so that the walk's own order cannot pass for sorted
    t.files({"Track 10.wav", "b/1.wav", "track 2.wav", "a.wav", "C.mp3", "b/Sub/9.flac",
             "b/Sub/10.FLAC", "notes.txt", "cover.jpg", "noextension", "a/x.m4a", "B.mp3"});
    // whole paths compared: "a.wav" before "a/x.m4a" and "B.mp3" before "b/1.wav",
    // as the collation puts "." before "/"
    const QStringList expected{"a.wav", "a/x.m4a", "B.mp3", "b/1.wav", "b/Sub/9.flac",
                               "b/Sub/10.FLAC", "C.mp3", "track 2.wav", "Track 10.wav"};
    // Numbers compare by value and letter case does not decide: 9.flac comes before 10.FLAC and
    // "track 2" before "Track 10", both of which a plain character comparison would reverse. Of
    // the 12 files made, the three without an audio extension drop out.
    EXPECT_EQ(t.relative(expanded(t.root())), expected);
}

TEST(AudioFiles, HiddenEntriesInsideAFolderAreSkippedAndNotEntered)
{
    Tree t;
    t.files({"shown.wav", ".hidden.wav", ".hiddenFolder/inside.wav", "sub/.deeper/in.mp3",
             "sub/seen.mp3"});
    EXPECT_EQ(t.relative(expanded(t.root())), (QStringList{"shown.wav", "sub/seen.mp3"}));

    // named directly, a hidden file or folder is taken
    EXPECT_EQ(t.relative(expanded(t.path(".hidden.wav"))), QStringList{".hidden.wav"});
    EXPECT_EQ(t.relative(expanded(t.path(".hiddenFolder"))), QStringList{".hiddenFolder/inside.wav"});
}

TEST(AudioFiles, NothingFromMissingPathsUnlistedFilesOrFoldersWithoutAudio)
{
    Tree t;
    // The folder "only" holds one file with the wrong extension and one audio name that is hidden,
    // so neither rule alone would empty it.
    t.files({"only/notes.txt", "only/.x.wav", "song.ogg"});
    EXPECT_TRUE(expanded(t.path("missing.wav")).isEmpty());
    EXPECT_TRUE(expanded(t.path("missing")).isEmpty());
    EXPECT_TRUE(expanded(t.path("only")).isEmpty());
    EXPECT_TRUE(expanded(t.path("song.ogg")).isEmpty());
    EXPECT_TRUE(expanded(QString()).isEmpty());
}

TEST(AudioFiles, DirectFileKeepsTheGivenForm)
{
    Tree t;
    t.file("x.mp3");
    // The "/./" must survive: expansion hands back the caller's spelling, and cleaning is left to
    // identityKey.
    const QString given = t.root() + "/./x.mp3";
    EXPECT_EQ(expanded(given), QStringList{given});
}

TEST(AudioFiles, PipeUnderAnAudioNameIsNotTaken)
{
    Tree t;
    const QString fifo = t.path("stream.mp3");
    // The name qualifies by its extension, so only the file type can keep the pipe out. Opening a
    // pipe for reading blocks until a writer appears, which would hold up whoever reads it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(expanded(fifo).isEmpty());
    EXPECT_TRUE(expanded(t.root()).isEmpty());
}

TEST(AudioFiles, SymlinkedFilesAreTakenSymlinkedFoldersAreNotFollowed)
{
    // The link targets live in a second tree, so the walk can reach them only through the links.
    Tree outside;
    outside.files({"linked.wav", "folder/far.wav"});
    Tree t;
    t.files({"music/a.wav"});
    ASSERT_TRUE(QFile::link(outside.path("linked.wav"), t.path("music/link.wav")));
    ASSERT_TRUE(QFile::link(outside.path("folder"), t.path("music/far")));
    // a link back up the tree must not make the walk endless
    ASSERT_TRUE(QFile::link(t.root(), t.path("music/loop")));

    // A linked file is listed under the link's own path, not its target's.
    EXPECT_EQ(t.relative(expanded(t.path("music"))), (QStringList{"music/a.wav", "music/link.wav"}));
    // a linked folder named directly is walked
    EXPECT_EQ(outside.relative(expanded(outside.path("folder"))), QStringList{"folder/far.wav"});
}

TEST(AudioFiles, UnreadableSubfolderIsSkippedSilently)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    Tree t;
    t.files({"a.wav", "locked/b.wav", "z.wav"});
    ASSERT_EQ(chmod(QFile::encodeName(t.path("locked")).constData(), 0), 0);
    const QStringList got = t.relative(expanded(t.root()));
    // Restored before the expectation and the tree's destructor, which could not empty a folder it
    // may not read.
    chmod(QFile::encodeName(t.path("locked")).constData(), 0700);
    EXPECT_EQ(got, (QStringList{"a.wav", "z.wav"}));
}

TEST(AudioFiles, NamesThatAreNotUtf8AreFoundUnderTheirOwnBytes)
{
    Tree t;
    t.file("b.wav");
    // Latin-1 names, a file and a folder, beside a UTF-8 twin that Qt's own
    // decoding would take them for
    const QByteArray root = LocalPath::toBytes(t.root()) + '/';
    ASSERT_EQ(mkdir((root + "d\xe9j\xe0").constData(), 0700), 0);
    // The third name holds the UTF-8 bytes of U+FFFD, the character a lossy decoding puts in place
    // of the stray \xe9, so both names would turn into the same string. The list is in byte order,
    // to match the sorted result below.
    QList<QByteArray> made{"b.wav", "caf\xe9.wav", "caf\xef\xbf\xbd.wav", "d\xe9j\xe0/vu.mp3"};
    for (const QByteArray& name : made.mid(1))
        ASSERT_TRUE(std::ofstream((root + name).toStdString()).good());

    QList<QByteArray> found;
    for (const QString& p : expanded(t.root()))
        found << LocalPath::toBytes(p).mid(root.size());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, made);

    // named directly, and told apart from the twin
    const QString cafe = LocalPath::fromBytes(root + "caf\xe9.wav");
    EXPECT_EQ(expanded(cafe), QStringList{cafe});
    // The twin is already known, yet the Latin-1 file must still come out as new: their identity
    // keys have to differ.
    QSet<QString> known{AudioFiles::identityKey(LocalPath::fromBytes(root + "caf\xef\xbf\xbd.wav"))};
    EXPECT_EQ(AudioFiles::expandNew({cafe, LocalPath::fromBytes(root + "d\xe9j\xe0")}, known),
              (QStringList{cafe, LocalPath::fromBytes(root + "d\xe9j\xe0/vu.mp3")}));
}

TEST(AudioFiles, ExpandNewDropsRepeatsInTheBatchAndKnownFiles)
{
    Tree t;
    t.files({"m/x.mp3", "m/y.mp3", "n/z.wav"});
    QSet<QString> known;

    // the same file as a file, through its folder, and in another spelling
    const QStringList first = AudioFiles::expandNew(
        {t.path("m/x.mp3"), t.path("m"), t.root() + "/m/./x.mp3", t.path("m/y.mp3")}, known);
    // Four inputs leave two files: x.mp3 is taken first, the folder then adds only y.mp3, and the
    // last two inputs repeat them.
    EXPECT_EQ(t.relative(first), (QStringList{"m/x.mp3", "m/y.mp3"}));
    EXPECT_EQ(known, (QSet<QString>{AudioFiles::identityKey(t.path("m/x.mp3")),
                                     AudioFiles::identityKey(t.path("m/y.mp3"))}));

    // a second batch takes only what is new, in the order of its expansion
    t.files({"m/w.mp3", "m/a.mp3"});
    // Sorting applies within each given path, not across the batch: n/z.wav stays ahead of the
    // files from "m" because "n" was passed first.
    const QStringList second = AudioFiles::expandNew({t.path("n"), t.path("m")}, known);
    EXPECT_EQ(t.relative(second), (QStringList{"n/z.wav", "m/a.mp3", "m/w.mp3"}));
    // The two keys from the first batch plus z.wav, a.mp3 and w.mp3.
    EXPECT_EQ(known.size(), 5);

    EXPECT_TRUE(AudioFiles::expandNew({t.root()}, known).isEmpty());
}

TEST(AudioFiles, ExpandNewKeepsTheFormExpandGave)
{
    Tree t;
    t.file("m/x.mp3");
    QSet<QString> known;
    // The odd spelling is returned as given while the set receives the cleaned key, so the plain
    // spelling would later count as a repeat.
    const QString given = t.root() + "//m/../m/x.mp3";
    EXPECT_EQ(AudioFiles::expandNew({given}, known), QStringList{given});
    EXPECT_TRUE(known.contains(AudioFiles::identityKey(t.path("m/x.mp3"))));
}

} // namespace

#include "files/AudioFiles.h"
#include "files/LocalPath.h"
#include "tests/support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary folder that makes empty files and folders by relative path.
class Tree {
public:
    // QTemporaryDir cannot see names that are not UTF-8; this removes them too.
    ~Tree()
    {
        std::error_code error;
        std::filesystem::remove_all(LocalPath::toFileSystem(root()), error);
    }

    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    void file(const QString& relative) const
    {
        const QString p = path(relative);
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

QStringList expanded(const QString& path)
{
    QStringList into;
    AudioFiles::expand(path, into);
    return into;
}

// What expand() reports left out, as "path relative to the tree: reason", sorted.
QStringList skippedBy(const Tree& t, const QString& path)
{
    QStringList skipped;
    QStringList into;
    AudioFiles::expand(path, into, [&](const QString& left, const QString& reason) {
        skipped << t.relative({left}).first() + ": " + reason;
    });
    skipped.sort();
    return skipped;
}

// Folders nested under `base` until their path is longer than the system
// takes (PATH_MAX), with an audio file at the bottom. Made and removed
// through descriptors, as no path reaches that far.
class TooDeep {
public:
    explicit TooDeep(const QString& base) : m_base(base)
    {
        int fd = ::open(QFile::encodeName(base).constData(), O_DIRECTORY);
        for (int i = 0; i < levels && fd >= 0; ++i) {
            ::mkdirat(fd, name.c_str(), 0700);
            const int next = ::openat(fd, name.c_str(), O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        ::close(::openat(fd, "bottom.wav", O_CREAT | O_WRONLY, 0600));
        ::close(fd);
    }
    ~TooDeep()
    {
        std::vector<int> fds{::open(QFile::encodeName(m_base).constData(), O_DIRECTORY)};
        for (int i = 0; i < levels; ++i)
            fds.push_back(::openat(fds.back(), name.c_str(), O_DIRECTORY));
        ::unlinkat(fds.back(), "bottom.wav", 0);
        for (int i = levels; i > 0; --i) {
            ::close(fds[size_t(i)]);
            ::unlinkat(fds[size_t(i - 1)], name.c_str(), AT_REMOVEDIR);
        }
        ::close(fds.front());
    }
    TooDeep(const TooDeep&) = delete;
    TooDeep& operator=(const TooDeep&) = delete;

    static constexpr int levels = 24;
    inline static const std::string name = std::string(200, 'd');

private:
    QString m_base;
};

TEST(AudioFiles, QualifiesByLastExtensionOfTheNameIgnoringCase)
{
    struct Case {
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"a.wav", true},
        {"a.wave", true},
        {"a.mp3", true},
        {"a.m4a", true},
        {"a.aac", true},
        {"a.aif", true},
        {"a.aiff", true},
        {"a.aifc", true},
        {"a.flac", true},
        {"a.caf", true},
        {"a.mp4", true},
        {"a.alac", true},
        {"a.m4b", true},
        {"a.ogg", true},
        {"a.oga", true},
        {"a.opus", true},
        {"A.MP3", true},
        {"a.OPUS", true},
        {"a.Mp3", true},
        {"a.txt.wav", true},
        {".mp3", true},
        {"/m/x.y/a.FLAC", true},
        {"a.mp3.txt", false},
        {"mp3", false},
        {"a.", false},
        {"a.wma", false},
        {"a.spx", false},
        {"a.mp33", false},
        {"/m/dir.mp3/readme", false},
        {"", false},
    };
    EXPECT_EQ(AudioFiles::audioExtensions().size(), 16);
    for (const Case& c : cases)
        EXPECT_EQ(AudioFiles::qualifies(QString::fromUtf8(c.name)), c.expected) << c.name;
}

TEST(AudioFiles, IdentityKeyIsAbsoluteCleanedAndCaseSensitive)
{
    EXPECT_EQ(AudioFiles::identityKey("/m/./x.mp3"), "/m/x.mp3");
    EXPECT_EQ(AudioFiles::identityKey("/m//a/../x.mp3"), "/m/x.mp3");
    EXPECT_EQ(AudioFiles::identityKey("/m/a/"), "/m/a");
    EXPECT_NE(AudioFiles::identityKey("/m/X.mp3"), AudioFiles::identityKey("/m/x.mp3"));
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
    t.files({"only/notes.txt", "only/.x.wav", "song.wma"});
    EXPECT_TRUE(expanded(t.path("missing.wav")).isEmpty());
    EXPECT_TRUE(expanded(t.path("missing")).isEmpty());
    EXPECT_TRUE(expanded(t.path("only")).isEmpty());
    EXPECT_TRUE(expanded(t.path("song.wma")).isEmpty());
    EXPECT_TRUE(expanded(QString()).isEmpty());
}

TEST(AudioFiles, DirectFileKeepsTheGivenForm)
{
    Tree t;
    t.file("x.mp3");
    const QString given = t.root() + "/./x.mp3";
    EXPECT_EQ(expanded(given), QStringList{given});
}

TEST(AudioFiles, PipeUnderAnAudioNameIsNotTaken)
{
    Tree t;
    const QString fifo = t.path("stream.mp3");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(expanded(fifo).isEmpty());
    EXPECT_TRUE(expanded(t.root()).isEmpty());
}

TEST(AudioFiles, SymlinkedFilesAreTakenSymlinkedFoldersAreNotFollowed)
{
    Tree outside;
    outside.files({"linked.wav", "folder/far.wav"});
    Tree t;
    t.files({"music/a.wav"});
    ASSERT_TRUE(QFile::link(outside.path("linked.wav"), t.path("music/link.wav")));
    ASSERT_TRUE(QFile::link(outside.path("folder"), t.path("music/far")));
    // a link back up the tree must not make the walk endless
    ASSERT_TRUE(QFile::link(t.root(), t.path("music/loop")));

    EXPECT_EQ(t.relative(expanded(t.path("music"))), (QStringList{"music/a.wav", "music/link.wav"}));
    // a linked folder named directly is walked
    EXPECT_EQ(outside.relative(expanded(outside.path("folder"))), QStringList{"folder/far.wav"});
}

// Asked for, links to folders are named when left out, or followed with
// each real folder walked once: a loop ends, and a folder reached by two
// ways gives its files once, under the first way in name order.
TEST(AudioFiles, LinksToFoldersAreNamedOrFollowedOnce)
{
    Tree outside;
    outside.files({"folder/far.wav", "folder/deeper/deep.mp3", "plain.txt"});
    Tree t;
    t.files({"music/a.wav", "music/real/r.flac"});
    ASSERT_TRUE(QFile::link(outside.path("folder"), t.path("music/far")));
    ASSERT_TRUE(QFile::link(t.root(), t.path("music/loop")));           // back up the tree
    ASSERT_TRUE(QFile::link(t.path("music/real"), t.path("music/zz"))); // a second way in
    ASSERT_TRUE(QFile::link(outside.path("plain.txt"), t.path("music/notes")));
    ASSERT_TRUE(QFile::link(t.path("nowhere"), t.path("music/gone")));

    QStringList notFollowed;
    QStringList into;
    AudioFiles::FolderLinks named;
    named.notFollowed = [&](const QString& path) { notFollowed << t.relative({path}).first(); };
    AudioFiles::expand(t.path("music"), into, {}, named);
    EXPECT_EQ(t.relative(into), (QStringList{"music/a.wav", "music/real/r.flac"}));
    notFollowed.sort();
    EXPECT_EQ(notFollowed, (QStringList{"music/far", "music/loop", "music/zz"}));

    into.clear();
    AudioFiles::FolderLinks followed;
    followed.follow = true;
    AudioFiles::expand(t.path("music"), into, {}, followed);
    EXPECT_EQ(t.relative(into), (QStringList{"music/a.wav", "music/far/deeper/deep.mp3", "music/far/far.wav",
                                             "music/real/r.flac"}));
}

TEST(AudioFiles, UnreadableSubfolderIsSkippedAndReported)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    Tree t;
    t.files({"a.wav", "locked/b.wav", "z.wav"});
    ASSERT_EQ(chmod(QFile::encodeName(t.path("locked")).constData(), 0), 0);
    const QStringList got = t.relative(expanded(t.root()));
    const QStringList skipped = skippedBy(t, t.root());
    chmod(QFile::encodeName(t.path("locked")).constData(), 0700);
    EXPECT_EQ(got, (QStringList{"a.wav", "z.wav"}));
    EXPECT_EQ(skipped, QStringList{"locked: Permission denied"});
}

// Left out by name, hidden or not audio, is no report's; anything else
// left out is reported with its reason.
TEST(AudioFiles, WhatIsLeftOutForAReasonOtherThanItsNameIsReported)
{
    Tree t;
    t.files({"in/a.wav", "in/notes.txt", "in/.hidden.wav", "in/.hidden folder/x.wav"});
    for (const char* fifo : {"in/stream.mp3", "in/stream.txt"})
        ASSERT_EQ(mkfifo(QFile::encodeName(t.path(fifo)).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(t.path("nowhere.wav"), t.path("in/gone.wav")));
    ASSERT_TRUE(QFile::link(t.path("nowhere.txt"), t.path("in/gone.txt")));

    EXPECT_EQ(t.relative(expanded(t.path("in"))), QStringList{"in/a.wav"});
    EXPECT_EQ(skippedBy(t, t.path("in")),
              (QStringList{"in/gone.wav: No such file or directory", "in/stream.mp3: not a regular file"}));
    // named directly
    EXPECT_EQ(skippedBy(t, t.path("in/stream.mp3")), QStringList{"in/stream.mp3: not a regular file"});
    EXPECT_EQ(skippedBy(t, t.path("missing")), QStringList{"missing: No such file or directory"});
    EXPECT_EQ(skippedBy(t, t.path("in/stream.txt")), QStringList{});
    EXPECT_EQ(skippedBy(t, t.path("in/notes.txt")), QStringList{});
}

// What a walk passes over for its name is told to who asks, whatever the
// entry is, except a folder or a link to one; hidden entries are not told
// of, nor is a path named directly. How links to folders are taken changes
// only what is walked.
TEST(AudioFiles, FilesPassedOverForTheirNameAreToldOfWhenAsked)
{
    Tree outside;
    outside.files({"folder/far.wav", "folder/far.txt", "plain.txt"});
    Tree t;
    t.files({"in/a.wav", "in/cover.jpg", "in/noextension", "in/.hidden.txt", "in/.hidden folder/x.txt",
             "in/sub/notes.txt", "in/sub/b.mp3", "in/dir.mp3/inside.pdf"});
    ASSERT_EQ(mkfifo(QFile::encodeName(t.path("in/stream.txt")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(t.path("nowhere.txt"), t.path("in/gone.txt")));
    ASSERT_TRUE(QFile::link(outside.path("plain.txt"), t.path("in/plain")));
    ASSERT_TRUE(QFile::link(outside.path("folder"), t.path("in/far")));

    const QStringList passedOver{"in/cover.jpg", "in/dir.mp3/inside.pdf", "in/gone.txt", "in/noextension",
                                 "in/plain", "in/stream.txt", "in/sub/notes.txt"};
    AudioFiles::FolderLinks named;
    named.notFollowed = [](const QString&) {};
    AudioFiles::FolderLinks followed;
    followed.follow = true;
    struct Case {
        const char* links;
        AudioFiles::FolderLinks folderLinks;
        QStringList walked;
        QStringList passedOver;
    };
    const Case cases[] = {
        {"left out", {}, {"in/a.wav", "in/sub/b.mp3"}, passedOver},
        {"named", named, {"in/a.wav", "in/sub/b.mp3"}, passedOver},
        {"followed", followed, {"in/a.wav", "in/far/far.wav", "in/sub/b.mp3"}, passedOver + QStringList{"in/far/far.txt"}},
    };
    for (const Case& c : cases) {
        QStringList told;
        QStringList skipped;
        QStringList into;
        AudioFiles::expand(
            t.path("in"), into, [&](const QString& path, const QString&) { skipped << path; }, c.folderLinks,
            [&](const QString& path) { told << t.relative({path}).first(); });
        told.sort();
        QStringList expected = c.passedOver;
        expected.sort();
        EXPECT_EQ(told, expected) << c.links;
        EXPECT_EQ(t.relative(into), c.walked) << c.links << ": the audio files are found as without the callback";
        EXPECT_EQ(skipped, QStringList{}) << c.links << ": told once, as passed over and not as a failure";
    }

    // Named directly, a file is its caller's to judge; expandNew tells of
    // each file passed over each time a walk reaches it.
    QStringList direct;
    QStringList into;
    AudioFiles::expand(t.path("in/cover.jpg"), into, {}, {}, [&](const QString& path) { direct << path; });
    AudioFiles::expand(t.path("in/stream.txt"), into, {}, {}, [&](const QString& path) { direct << path; });
    EXPECT_EQ(direct, QStringList{});
    QSet<QString> known;
    QStringList twice;
    AudioFiles::expandNew({t.path("in/sub"), t.path("in/cover.jpg"), t.path("in/sub")}, known, {}, {},
                          [&](const QString& path) { twice << t.relative({path}).first(); });
    EXPECT_EQ(twice, (QStringList{"in/sub/notes.txt", "in/sub/notes.txt"}));
}

TEST(AudioFiles, FolderBeyondThePathLengthLimitIsReported)
{
    Tree t;
    t.files({"deep/top.wav"});
    const TooDeep deep(t.path("deep"));

    EXPECT_EQ(t.relative(expanded(t.path("deep"))), QStringList{"deep/top.wav"});
    const QStringList skipped = skippedBy(t, t.path("deep"));
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_TRUE(skipped.first().startsWith("deep/" + QString::fromStdString(TooDeep::name) + '/'));
    EXPECT_TRUE(skipped.first().endsWith(": File name too long")) << skipped.first().right(40).toStdString();
}

TEST(AudioFiles, NamesThatAreNotUtf8AreFoundUnderTheirOwnBytes)
{
    Tree t;
    t.file("b.wav");
    // Latin-1 names, a file and a folder, beside a UTF-8 twin that Qt's own
    // decoding would take them for
    const QByteArray root = LocalPath::toBytes(t.root()) + '/';
    ASSERT_EQ(mkdir((root + "d\xe9j\xe0").constData(), 0700), 0);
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
    EXPECT_EQ(t.relative(first), (QStringList{"m/x.mp3", "m/y.mp3"}));
    EXPECT_EQ(known, (QSet<QString>{AudioFiles::identityKey(t.path("m/x.mp3")),
                                    AudioFiles::identityKey(t.path("m/y.mp3"))}));

    // a second batch takes only what is new, in the order of its expansion
    t.files({"m/w.mp3", "m/a.mp3"});
    const QStringList second = AudioFiles::expandNew({t.path("n"), t.path("m")}, known);
    EXPECT_EQ(t.relative(second), (QStringList{"n/z.wav", "m/a.mp3", "m/w.mp3"}));
    EXPECT_EQ(known.size(), 5);

    EXPECT_TRUE(AudioFiles::expandNew({t.root()}, known).isEmpty());
}

TEST(AudioFiles, ExpandNewKeepsTheFormExpandGave)
{
    Tree t;
    t.file("m/x.mp3");
    QSet<QString> known;
    const QString given = t.root() + "//m/../m/x.mp3";
    EXPECT_EQ(AudioFiles::expandNew({given}, known), QStringList{given});
    EXPECT_TRUE(known.contains(AudioFiles::identityKey(t.path("m/x.mp3"))));
}

} // namespace

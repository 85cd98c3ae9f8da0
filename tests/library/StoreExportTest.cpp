#include "tests/library/StoreFixture.h"

#include <QFile>
#include <QSignalSpy>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using StoreExport = StoreFixture;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The fake analysis: A minor, runner-up C major, 64 BPM, 3:25.
QByteArray lineFor(const QString& path, const char* bpm)
{
    QString name = QFileInfo(path).fileName();
    QString quotedPath = path;
    name.replace('"', "\"\"");
    quotedPath.replace('"', "\"\"");
    return "\"" + name.toUtf8() + "\",Am,8A," + bpm + ",C,3:25,\"" + quotedPath.toUtf8() + "\"\n";
}

constexpr char header[] = "File,Key,Wheel,BPM,Alt Key,Length,Path\n";

// While it lives, writes past `bytes` into any file of this process fail
// with EFBIG, as on a full disk, instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{bytes, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

TEST_F(StoreExport, AnalysedTracksInListOrderWithTheShownTempo)
{
    const QString first = file("Intro.mp3");
    const QString broken = file("bad.wav");
    const QString quoted = file("odd, \"name\".wav");
    m_store->add({first, broken, quoted});
    ASSERT_TRUE(finishAnalyses());
    m_store->tracks()[2]->setBpmFactor(2.0);
    m_services.exportTarget = path("out.csv");

    m_store->exportCSV();

    EXPECT_EQ(contents(m_services.exportTarget), header + lineFor(first, "64") + lineFor(quoted, "128"));
    EXPECT_EQ(m_store->toast(), "Exported");
    EXPECT_EQ(m_services.saveDialogRuns, 1);
}

TEST_F(StoreExport, ExportingAgainReplacesTheFile)
{
    const QString song = file("a.wav");
    m_store->add({song, file("b.wav")});
    ASSERT_TRUE(finishAnalyses());
    m_services.exportTarget = path("out.csv");
    m_store->exportCSV();
    m_store->removeSelected();

    m_store->exportCSV();

    EXPECT_EQ(contents(m_services.exportTarget), header + lineFor(path("b.wav"), "64"));
    EXPECT_TRUE(m_root.entryList(QDir::Files | QDir::Hidden).filter("out.csv").size() == 1)
        << "no temporary file may stay behind";
}

TEST_F(StoreExport, NothingHappensWithoutAnalysedTracks)
{
    m_services.exportTarget = path("out.csv");
    m_store->exportCSV(); // empty library

    m_store->add({file("bad.wav"), file("pending.wav")});
    m_services.analyzer->release("bad.wav");
    ASSERT_TRUE(eventually([&] { return m_store->tracks()[0]->state() == Track::State::failed; }));
    m_store->exportCSV(); // one failed, one still analysing

    EXPECT_EQ(m_services.saveDialogRuns, 0);
    EXPECT_FALSE(QFile::exists(m_services.exportTarget));
    EXPECT_TRUE(m_store->toast().isEmpty());
}

TEST_F(StoreExport, CancelledDialogWritesNothing)
{
    m_store->add({file("a.wav")});
    ASSERT_TRUE(finishAnalyses());
    m_services.exportTarget.clear();
    m_store->exportCSV();
    EXPECT_EQ(m_services.saveDialogRuns, 1);
    EXPECT_TRUE(m_store->toast().isEmpty());
}

TEST_F(StoreExport, FailedWriteSaysSoAndLeavesTheTargetAlone)
{
    m_store->add({file("a.wav")});
    ASSERT_TRUE(finishAnalyses());

    // A folder in the way of the final rename: nothing can replace it.
    const QString inTheWay = file("blocked.csv/keep.txt");
    m_services.exportTarget = path("blocked.csv");
    m_store->exportCSV();
    EXPECT_EQ(m_store->toast(), "Couldn't save");
    EXPECT_EQ(contents(inTheWay), "x");

    // A folder that does not exist.
    m_store->flash("");
    m_services.exportTarget = path("gone/out.csv");
    m_store->exportCSV();
    EXPECT_EQ(m_store->toast(), "Couldn't save");

    EXPECT_EQ(m_root.entryList(QDir::Files | QDir::Hidden), QStringList{"a.wav"}) << "no temporary file left";
}

TEST_F(StoreExport, FailedWriteKeepsAnExistingFileUnchanged)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not stop root";
    m_store->add({file("a.wav")});
    ASSERT_TRUE(finishAnalyses());
    const QString target = touch(m_root, "locked/out.csv", "earlier export\n");
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    m_services.exportTarget = target;

    m_store->exportCSV();

    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(m_store->toast(), "Couldn't save");
    EXPECT_EQ(contents(target), "earlier export\n");
}

// Writes that fail part-way, both for an export that fits the file's write
// buffer (the failure shows only when it is flushed) and for one larger.
TEST_F(StoreExport, WriteThatFailsPartWayKeepsAnExistingFileUnchanged)
{
    constexpr qsizetype writeBuffer = 16 * 1024;
    for (const int tracks : {12, 150}) {
        SCOPED_TRACE(tracks);
        m_store->clear();
        QStringList songs;
        QByteArray expected = header;
        for (int i = 0; i < tracks; ++i) {
            songs << file(QString("a song with a rather long name, number %1.wav").arg(i, 3, 10, QChar('0')));
            expected += lineFor(songs.last(), "64");
        }
        m_store->add(songs);
        ASSERT_TRUE(finishAnalyses());
        ASSERT_EQ(tracks < 100, expected.size() < writeBuffer) << expected.size();
        m_services.exportTarget = touch(m_root, "out.csv", "earlier export\n");
        m_store->flash("");

        {
            const FileSizeLimit limit(1024);
            m_store->exportCSV();
        }

        EXPECT_EQ(m_store->toast(), "Couldn't save");
        EXPECT_EQ(contents(m_services.exportTarget), "earlier export\n");
        EXPECT_EQ(m_root.entryList(QDir::Files | QDir::Hidden).filter(".csv"), QStringList{"out.csv"})
            << "no temporary file left";

        m_store->exportCSV(); // and without the limit the same export works
        EXPECT_EQ(m_store->toast(), "Exported");
        EXPECT_EQ(contents(m_services.exportTarget), expected);
    }
}

} // namespace

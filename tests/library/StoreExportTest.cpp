#include "tests/library/StoreFixture.h"
#include "tests/support/FaultyMount.h"

#include <QFile>
#include <QSignalSpy>

#include <csignal>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

class StoreExport : public StoreFixture {
protected:
    // Exports and waits until the file is written and the toast says how it went.
    void exportAndWait()
    {
        m_store->exportCSV();
        ASSERT_TRUE(eventually([&] { return !m_store->exporting(); }, 60000));
    }
};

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

    exportAndWait();

    EXPECT_EQ(contents(m_services.exportTarget), header + lineFor(first, "64") + lineFor(quoted, "128"));
    EXPECT_EQ(m_store->toast().text(), "Exported");
    EXPECT_EQ(m_services.saveDialogRuns, 1);
}

TEST_F(StoreExport, ExportingAgainReplacesTheFile)
{
    const QString song = file("a.wav");
    m_store->add({song, file("b.wav")});
    ASSERT_TRUE(finishAnalyses());
    m_services.exportTarget = path("out.csv");
    exportAndWait();
    m_store->removeSelected();

    exportAndWait();

    EXPECT_EQ(contents(m_services.exportTarget), header + lineFor(path("b.wav"), "64"));
    EXPECT_TRUE(m_root.entryList(QDir::Files | QDir::Hidden).filter("out.csv").size() == 1)
        << "no temporary file may stay behind";
}

TEST_F(StoreExport, NothingHappensWithoutAnalysedTracks)
{
    m_services.exportTarget = path("out.csv");
    exportAndWait(); // empty library

    m_store->add({file("bad.wav"), file("pending.wav")});
    m_services.analyzer->release("bad.wav");
    ASSERT_TRUE(eventually([&] { return m_store->tracks()[0]->state() == Track::State::failed; }));
    exportAndWait(); // one failed, one still analysing

    EXPECT_EQ(m_services.saveDialogRuns, 0);
    EXPECT_FALSE(QFile::exists(m_services.exportTarget));
    EXPECT_TRUE(m_store->toast().text().isEmpty());
}

TEST_F(StoreExport, CancelledDialogWritesNothing)
{
    m_store->add({file("a.wav")});
    ASSERT_TRUE(finishAnalyses());
    m_services.exportTarget.clear();
    exportAndWait();
    EXPECT_EQ(m_services.saveDialogRuns, 1);
    EXPECT_TRUE(m_store->toast().text().isEmpty());
}

TEST_F(StoreExport, FailedWriteSaysSoAndLeavesTheTargetAlone)
{
    m_store->add({file("a.wav")});
    ASSERT_TRUE(finishAnalyses());

    // A folder in the way of the final rename: nothing can replace it.
    const QString inTheWay = file("blocked.csv/keep.txt");
    m_services.exportTarget = path("blocked.csv");
    exportAndWait();
    EXPECT_EQ(m_store->toast().text(), "Couldn't save");
    EXPECT_EQ(contents(inTheWay), "x");

    // A folder that does not exist.
    m_store->toast().flash("");
    m_services.exportTarget = path("gone/out.csv");
    exportAndWait();
    EXPECT_EQ(m_store->toast().text(), "Couldn't save");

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

    exportAndWait();

    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(m_store->toast().text(), "Couldn't save");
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
        m_store->toast().flash("");

        {
            const FileSizeLimit limit(1024);
            exportAndWait();
        }

        EXPECT_EQ(m_store->toast().text(), "Couldn't save");
        EXPECT_EQ(contents(m_services.exportTarget), "earlier export\n");
        EXPECT_EQ(m_root.entryList(QDir::Files | QDir::Hidden).filter(".csv"), QStringList{"out.csv"})
            << "no temporary file left";

        exportAndWait(); // and without the limit the same export works
        EXPECT_EQ(m_store->toast().text(), "Exported");
        EXPECT_EQ(contents(m_services.exportTarget), expected);
    }
}

// Network and FUSE mounts report write-back errors and quota only when the
// file is closed or synced: the export must say so and keep the old file.
TEST_F(StoreExport, FailedCloseOrFsyncSaysSoAndKeepsTheOldFile)
{
    m_store->add({file("a.wav")});
    ASSERT_TRUE(finishAnalyses());
    const QByteArray old = "File,Key,Wheel,BPM,Alt Key,Length,Path\nx\n";
    for (const auto mode : {FaultyMount::Mode::flushFails, FaultyMount::Mode::fsyncFails}) {
        SCOPED_TRACE(int(mode));
        FaultyMount mount(mode, {{"old.csv", old}});
        if (!mount.isMounted())
            GTEST_SKIP() << "FUSE cannot be mounted here";
        m_services.exportTarget = mount.path("old.csv");
        m_store->toast().flash("");

        exportAndWait();

        EXPECT_EQ(m_store->toast().text(), "Couldn't save");
        EXPECT_EQ(contents(mount.path("old.csv")), old);
        EXPECT_EQ(QDir(mount.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.csv"})
            << "no temporary file left";
    }
}

// On a folder whose writes take a while (a slow network share) the window
// goes on while the file is written; the toast comes when it is. An export
// asked for meanwhile is written after the first, never into it.
TEST_F(StoreExport, WritesAwayFromTheMainThreadOneExportAfterTheOther)
{
    const QString first = file("a.wav");
    const QString second = file("b.wav");
    m_store->add({first, second});
    ASSERT_TRUE(finishAnalyses());
    FaultyMount mount(FaultyMount::Mode::slowWrites, {{"out.csv", "earlier export\n"}}, 1.0);
    if (!mount.isMounted())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    m_services.exportTarget = mount.path("out.csv");

    m_store->exportCSV();
    EXPECT_TRUE(m_store->exporting());
    EXPECT_EQ(m_store->toast().text(), "") << "the toast waits for the file";
    m_store->removeSelected(); // the list changes while the file is written
    m_store->exportCSV();
    EXPECT_EQ(m_services.saveDialogRuns, 2);

    ASSERT_TRUE(eventually([&] { return !m_store->exporting(); }, 60000));
    EXPECT_EQ(m_store->toast().text(), "Exported");
    EXPECT_EQ(contents(m_services.exportTarget), header + lineFor(second, "64"));
    EXPECT_EQ(QDir(mount.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
}

// The store hands the text to its writer and waits for the answer; an answer
// that comes after the store is gone finds nothing to tell.
TEST_F(StoreExport, TheWritersAnswerDecidesTheToast)
{
    struct Write {
        QString path;
        QByteArray contents;
        std::function<void(bool)> written;
    };
    std::vector<Write> writes;
    Store::Services services = m_services.services();
    services.writeExport = [&](const QString& path, QByteArray contents, std::function<void(bool)> written) {
        writes.push_back({path, std::move(contents), std::move(written)});
    };
    auto store = std::make_unique<Store>(std::move(services));
    const QString song = file("a.wav");
    store->add({song});
    m_services.releaseAnalyses();
    ASSERT_TRUE(eventually([&] { return store->pendingCount() == 0; }));
    m_services.exportTarget = path("out.csv");

    for (const bool written : {true, false}) {
        SCOPED_TRACE(written);
        store->toast().flash("");
        writes.clear();
        store->exportCSV();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].path, m_services.exportTarget);
        EXPECT_EQ(writes[0].contents, header + lineFor(song, "64"));
        EXPECT_TRUE(store->exporting());
        EXPECT_EQ(store->toast().text(), "");

        writes[0].written(written);
        EXPECT_FALSE(store->exporting());
        EXPECT_EQ(store->toast().text(), written ? "Exported" : "Couldn't save");
    }
    EXPECT_FALSE(QFile::exists(m_services.exportTarget)) << "only the writer touches the file";

    store->exportCSV();
    ASSERT_EQ(writes.size(), 2u);
    store.reset();
    writes[1].written(true);
}

} // namespace

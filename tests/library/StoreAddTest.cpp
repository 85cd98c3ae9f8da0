/*
 * Tests how files, folders, drops and picked items become tracks in a Store: which are accepted,
 * in what order, under which path and id, and with how many notifications. The tests create files
 * below the fixture's folder, add them and read back the list and the selection. The result of add
 * is checked straight after the call, while drops and analyses need the event loop and are
 * awaited. Signal spies are set up before the action so that they count what it causes.
 */
#include "tests/library/StoreFixture.h"

#include "files/LocalPath.h"

#include <QUrl>

#include <QSignalSpy>

#include <algorithm>
#include <fstream>

namespace {

using StoreAdd = StoreFixture;

TEST_F(StoreAdd, SameFileReachedTwiceGivesOneTrack)
{
    const QString song = file("m/x.mp3");
    const QString other = file("m/y.wav");
    // Not expected as a track; it also brings m/sub into being, which the spelling m/sub/../y.wav
    // passes through.
    file("m/sub/notes.txt");

    m_store->add({song, song});                                                  // twice in one list
    m_store->add({song});                                                        // again in a second add
    m_store->add({path("m")});                                                   // through its folder: only y is new
    m_store->add({path("m/./x.mp3"), path("m/sub/../y.wav"), path("m//x.mp3")}); // other spellings

    EXPECT_EQ(names(), (QStringList{"x.mp3", "y.wav"}));
    // The path is the one given first; the later spellings neither add a track nor rewrite it.
    EXPECT_EQ(m_store->tracks()[0]->path(), song);
    EXPECT_EQ(m_store->tracks()[1]->path(), other);
}

TEST_F(StoreAdd, RelativePathsBecomeAbsoluteAndStayUncleaned)
{
    const QString song = file("m/x.mp3");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_root.path());
    m_store->add({"m/./x.mp3", "m/x.mp3"});
    // Restored before the ASSERT, which may leave the test early and would hand the changed
    // directory on to later tests.
    QDir::setCurrent(previous);

    ASSERT_EQ(m_store->tracks().size(), 1);
    // The "./" of the first spelling is kept, yet m/x.mp3 after it counts as the same file: the
    // stored text is not what decides identity.
    EXPECT_EQ(m_store->tracks()[0]->path(), m_root.absoluteFilePath("m/./x.mp3"));
}

TEST_F(StoreAdd, IdentityIsCaseSensitive)
{
    // Two files whose names differ in case alone. Comparing lower-cased paths would lose the
    // second.
    file("m/x.mp3");
    file("m/X.mp3");
    m_store->add({path("m/x.mp3"), path("m/X.mp3")});
    EXPECT_EQ(names(), (QStringList{"x.mp3", "X.mp3"}));
}

TEST_F(StoreAdd, NothingToAddChangesNothingAndNotifiesNothing)
{
    // What a folder scan has to pass over: another file type, a hidden file, an audio file in a
    // hidden folder and a name without extension.
    file("m/notes.txt");
    file("m/.x.wav");
    file("m/.hidden/y.wav");
    file("m/noextension");
    QSignalSpy tracksSpy(m_store.get(), &Store::tracksChanged);
    QSignalSpy changedSpy(m_store.get(), &Store::changed);

    // Besides the folder, a missing file and one of the wrong type are named directly; neither may
    // cause a notification.
    m_store->add({path("m"), path("gone.wav"), path("m/notes.txt")});
    m_store->add({});

    EXPECT_TRUE(m_store->tracks().isEmpty());
    EXPECT_TRUE(m_store->selection().isNull());
    EXPECT_EQ(tracksSpy.count(), 0);
    EXPECT_EQ(changedSpy.count(), 0);
}

TEST_F(StoreAdd, FoldersExpandInFileManagerOrderAndLocationsKeepTheirOrder)
{
    file("M/b/1.wav");
    file("M/a.wav");
    file("M/Track 10.wav");
    file("M/Track 2.wav");
    const QString loose = file("loose.flac");

    m_store->add({loose, path("M")});

    // The folder b takes its place among the files by its own name, and its content stands there.
    // Numbers compare by value, so Track 2 precedes Track 10, where a plain text sort would
    // reverse them.
    EXPECT_EQ(names(), (QStringList{"loose.flac", "a.wav", "1.wav", "Track 2.wav", "Track 10.wav"}));
}

TEST_F(StoreAdd, AddingAFolderAgainAppendsOnlyItsNewFilesInOrder)
{
    file("M/c.wav");
    file("M/a.wav");
    m_store->add({path("M")});
    file("M/d.wav");
    file("M/b.wav");
    m_store->add({path("M")});
    // The second scan meets a, b, c and d. a and c are known, so b and d go to the end in their
    // own order and the list is not sorted anew.
    EXPECT_EQ(names(), (QStringList{"a.wav", "c.wav", "b.wav", "d.wav"}));
}

TEST_F(StoreAdd, NewTracksArriveInOneChangeQueuedAndAnalysed)
{
    QSignalSpy tracksSpy(m_store.get(), &Store::tracksChanged);
    m_store->add({file("a.wav"), file("b.wav"), file("c.wav")});

    EXPECT_EQ(tracksSpy.count(), 1);
    // The analyser holds its calls until they are released, so all three still count as pending.
    EXPECT_EQ(m_store->pendingCount(), 3);
    for (const auto& track : m_store->tracks())
        EXPECT_EQ(track->bpmFactor(), 1.0);
    // As many start as the queue runs at once: all of them on a machine of many cores.
    const auto running = std::min<qsizetype>(m_store->tracks().size(), m_store->queueWidth());
    // With a queue width of 2, min(3, 2) gives 2: the third call cannot start while the first two
    // are held.
    EXPECT_TRUE(eventually([&] { return m_services.analyzer->started().size() == running; }));
}

TEST_F(StoreAdd, FirstNewTrackIsSelectedOnlyWhenNothingWas)
{
    m_store->add({file("a.wav"), file("b.wav")});
    EXPECT_EQ(selectedIndex(), 0);

    m_store->setSelection(m_store->tracks()[1]->id());
    m_store->add({file("c.wav")});
    // b keeps the selection at index 1; the new track must not take it.
    EXPECT_EQ(selectedIndex(), 1);

    m_store->clear();
    // c.wav is accepted again after clear, and with the selection gone the first new track gets
    // it.
    m_store->add({file("c.wav"), file("d.wav")});
    EXPECT_EQ(names(), (QStringList{"c.wav", "d.wav"}));
    EXPECT_EQ(selectedIndex(), 0);
}

TEST_F(StoreAdd, ReaddingARemovedOrClearedFileMakesANewTrack)
{
    const QString song = file("a.wav");
    m_store->add({song});
    const QUuid first = m_store->tracks()[0]->id();
    // Removal must also forget the path, or the next add would take the file for a duplicate and
    // the list would stay empty.
    m_store->removeSelected();
    m_store->add({song});
    ASSERT_EQ(m_store->tracks().size(), 1);
    EXPECT_NE(m_store->tracks()[0]->id(), first);

    m_store->clear();
    m_store->add({song});
    EXPECT_EQ(m_store->tracks().size(), 1);
}

TEST_F(StoreAdd, SelectionOfAnUnknownIdSelectsNothing)
{
    m_store->add({file("a.wav")});
    // The add had selected a.wav, so an unknown id replaces that selection with none and does not
    // leave it standing.
    m_store->setSelection(QUuid::createUuid());
    EXPECT_TRUE(m_store->selection().isNull());
    EXPECT_EQ(m_store->selected(), nullptr);
}

TEST_F(StoreAdd, DropAddsEachLocalItemSeparatelyLater)
{
    file("M/b.wav");
    file("M/a.wav");
    const QString loose = file("z.mp3");
    QSignalSpy tracksSpy(m_store.get(), &Store::tracksChanged);

    m_store->addDropped({path("M"), loose});
    EXPECT_TRUE(m_store->tracks().isEmpty()); // the adds are posted, not run in the drop

    EXPECT_TRUE(eventually([&] { return m_store->tracks().size() == 3; }));
    EXPECT_EQ(tracksSpy.count(), 2); // one add per dropped item
    EXPECT_EQ(names(), (QStringList{"a.wav", "b.wav", "z.mp3"}));
    EXPECT_EQ(selectedIndex(), 0);
}

TEST_F(StoreAdd, NamesThatAreNotUtf8ReachTheAnalyserAsTheirOwnBytes)
{
    // Latin-1 names: one found in a folder, one dropped as a URL
    const QByteArray root = LocalPath::toBytes(m_root.path());
    ASSERT_TRUE(m_root.mkpath("m"));
    // The lone bytes e9 and e8 are not valid UTF-8; std::ofstream hands them to the file system as
    // they are.
    for (const char* name : {"/m/caf\xe9.wav", "/cr\xe8me.flac"})
        ASSERT_TRUE(std::ofstream((root + name).toStdString()).good());
    m_store->add({path("m")});
    // Slashes in the root stay as separators and its other special characters are escaped; %E8
    // stands for the raw byte e8.
    m_store->addDropped({LocalPath::fromUrl(QUrl::fromEncoded("file://" + root.toPercentEncoding("/") + "/cr%E8me.flac"))});
    // The dropped file arrives through a posted add, so both tracks must be there before the
    // analyses are finished.
    ASSERT_TRUE(eventually([&] { return m_store->tracks().size() == 2; }));
    ASSERT_TRUE(finishAnalyses());

    EXPECT_EQ(LocalPath::toBytes(m_store->tracks()[0]->path()), root + "/m/caf\xe9.wav");
    EXPECT_EQ(LocalPath::toBytes(m_store->tracks()[1]->path()), root + "/cr\xe8me.flac");
    QStringList analysed = m_services.analyzer->started();
    // Analyses may start in either order, so the names are sorted before they are compared.
    analysed.sort();
    EXPECT_EQ(analysed, (QStringList{LocalPath::fromBytes("caf\xe9.wav"), LocalPath::fromBytes("cr\xe8me.flac")}));
    EXPECT_EQ(m_store->tracks()[1]->state(), Track::State::done);
    // shown with a replacement character where the bytes are not UTF-8
    EXPECT_EQ(m_store->tracks()[0]->name(), QString::fromUtf8("caf\ufffd"));
    EXPECT_EQ(m_store->tracks()[1]->name(), QString::fromUtf8("cr\ufffdme"));
}

TEST_F(StoreAdd, BrowseAddsEverythingPickedAtOnce)
{
    file("M/a.wav");
    m_services.picks = {file("z.wav"), path("M")};
    QSignalSpy tracksSpy(m_store.get(), &Store::tracksChanged);

    m_store->browse();

    EXPECT_EQ(m_services.openDialogRuns, 1);
    // One change for both picks, unlike a drop, which makes one for each item.
    EXPECT_EQ(tracksSpy.count(), 1);
    EXPECT_EQ(names(), (QStringList{"z.wav", "a.wav"}));
}

TEST_F(StoreAdd, CancelledBrowseChangesNothing)
{
    QSignalSpy changedSpy(m_store.get(), &Store::changed);
    // No picks were set, so the dialog runs but yields nothing to add.
    m_store->browse();
    EXPECT_EQ(m_services.openDialogRuns, 1);
    EXPECT_TRUE(m_store->tracks().isEmpty());
    EXPECT_EQ(changedSpy.count(), 0);
}

} // namespace

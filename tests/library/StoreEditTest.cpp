/*
 * Exercises what is done with a filled list: moving and removing the selection, playing previews,
 * copying text and showing the short toast. Most tests drive the fixture's Store and compare its
 * state with what the fake services recorded, such as playerLog for the order of play, stop and
 * drop. Toast time is moved by hand, so its limits are checked to the millisecond. One test
 * answers the opening of players itself, to place late answers between other actions, and one uses
 * the real timer.
 */
#include "tests/library/StoreFixture.h"

#include <QSignalSpy>

#include <vector>

namespace {

using StoreEdit = StoreFixture;
using namespace std::chrono_literals;

enum class Op {
    move,
    removeSelected,
    clear,
};

// One row of the table: a list of trackCount files named from A onwards, a selection, one
// operation, and the names and selected index expected afterwards.
struct EditCase {
    const char* what;
    int trackCount;
    int selectedBefore; // -1: nothing selected
    Op op;
    // Read for Op::move alone; the other rows leave it at 0.
    int step;
    QStringList namesAfter;
    int selectedAfter;
};

TEST_F(StoreEdit, SelectionSteppingRemovalAndClearing)
{
    // Steps are clamped to the list: from index 2, -5 would give -3 and ends at 0, while +1 would
    // give 3 and stays at 2. Removal keeps the index where it can: taking B from A, B, C leaves
    // index 1, now C. Taking C leaves no index 2, so the selection falls back to 1.
    const EditCase cases[] = {
        {"down from the middle", 3, 1, Op::move, +1, {"A", "B", "C"}, 2},
        {"down at the end stays", 3, 2, Op::move, +1, {"A", "B", "C"}, 2},
        {"far up clamps to the first", 3, 2, Op::move, -5, {"A", "B", "C"}, 0},
        {"up from nothing selects the first", 3, -1, Op::move, -1, {"A", "B", "C"}, 0},
        {"down from nothing selects the first", 3, -1, Op::move, +1, {"A", "B", "C"}, 0},
        {"zero step rewrites the selection", 3, 1, Op::move, 0, {"A", "B", "C"}, 1},
        {"empty list: move does nothing", 0, -1, Op::move, +1, {}, -1},
        {"remove the last selects the new last", 3, 2, Op::removeSelected, 0, {"A", "B"}, 1},
        {"remove the first selects its follower", 3, 0, Op::removeSelected, 0, {"B", "C"}, 0},
        {"remove the middle selects its follower", 3, 1, Op::removeSelected, 0, {"A", "C"}, 1},
        {"remove the only track", 1, 0, Op::removeSelected, 0, {}, -1},
        {"remove with nothing selected", 3, -1, Op::removeSelected, 0, {"A", "B", "C"}, -1},
        {"remove in an empty list", 0, -1, Op::removeSelected, 0, {}, -1},
        {"clear", 3, 1, Op::clear, 0, {}, -1},
        {"clear an empty list", 0, -1, Op::clear, 0, {}, -1},
    };
    for (const EditCase& c : cases) {
        // Each row starts from an empty list; the rows reuse the same file names, which count as
        // new again after clear.
        m_store->clear();
        QStringList paths;
        for (int i = 0; i < c.trackCount; ++i)
            paths << file(QString(QChar(u'A' + i)) + ".wav");
        m_store->add(paths);
        // add has selected the first track, so a row without a selection must undo that with a
        // null id.
        m_store->setSelection(c.selectedBefore < 0 ? QUuid() : m_store->tracks()[c.selectedBefore]->id());

        switch (c.op) {
        case Op::move: m_store->move(c.step); break;
        case Op::removeSelected: m_store->removeSelected(); break;
        case Op::clear: m_store->clear(); break;
        }

        // Built from name(), which leaves out the extension, unlike the fixture's names().
        QStringList namesAfter;
        for (const auto& track : m_store->tracks())
            namesAfter << track->name();
        EXPECT_EQ(namesAfter, c.namesAfter) << c.what;
        EXPECT_EQ(selectedIndex(), c.selectedAfter) << c.what;
    }
}

TEST_F(StoreEdit, OperationsOnAnEmptyListNotifyOnlyWhereTheyWrite)
{
    QSignalSpy tracksSpy(m_store.get(), &Store::tracksChanged);
    QSignalSpy selectionSpy(m_store.get(), &Store::selectionChanged);
    QSignalSpy playingSpy(&m_store->preview(), &Preview::playingChanged);

    m_store->move(1);
    m_store->removeSelected();
    // Counts cannot be negative, so a sum of zero means that none of the three signals fired.
    EXPECT_EQ(tracksSpy.count() + selectionSpy.count() + playingSpy.count(), 0);

    m_store->clear(); // still stops and writes the empty list and selection
    EXPECT_EQ(tracksSpy.count(), 1);
    EXPECT_EQ(selectionSpy.count(), 1);
    EXPECT_EQ(playingSpy.count(), 1);
}

TEST_F(StoreEdit, RemovingThePlayingTrackStopsItOthersPlayOn)
{
    m_store->add({file("a.wav"), file("b.wav"), file("c.wav")});
    m_store->togglePlay(); // a plays
    ASSERT_EQ(m_store->preview().playing(), m_store->tracks()[0]->id());

    // Selects b while a plays on; selection and playback are independent.
    m_store->move(1);
    m_store->removeSelected(); // b goes, a plays on
    EXPECT_EQ(m_store->preview().playing(), m_store->tracks()[0]->id());
    EXPECT_EQ(*m_services.playerLog, (QStringList{"play a.wav"}));

    // After b went, c took over index 1 and the selection, so one step up leads back to a.
    m_store->move(-1);
    m_store->removeSelected(); // a goes and stops
    EXPECT_TRUE(m_store->preview().playing().isNull());
    // "drop" is written by the player's destructor: the player is stopped first and then released.
    // Removing b left no entry.
    EXPECT_EQ(*m_services.playerLog, (QStringList{"play a.wav", "stop a.wav", "drop a.wav"}));
}

TEST_F(StoreEdit, ClearStopsPlaybackAndLeavesTheToast)
{
    m_store->add({file("a.wav")});
    m_store->togglePlay();
    m_store->toast().flash("Exported");
    m_store->clear();
    EXPECT_TRUE(m_store->preview().playing().isNull());
    // The last entry being a drop shows that clear lets go of the player and does not merely stop
    // it.
    EXPECT_EQ(m_services.playerLog->last(), "drop a.wav");
    EXPECT_EQ(m_store->toast().text(), "Exported");
}

TEST_F(StoreEdit, TogglePlayStartsStopsAndSwitches)
{
    m_store->add({file("a.wav"), file("b.wav")});
    const QUuid a = m_store->tracks()[0]->id();
    const QUuid b = m_store->tracks()[1]->id();

    m_store->togglePlay();
    EXPECT_EQ(m_store->preview().playing(), a);
    m_store->togglePlay();
    EXPECT_TRUE(m_store->preview().playing().isNull());
    m_store->togglePlay();
    m_store->setSelection(b); // selecting does not stop the preview
    EXPECT_EQ(m_store->preview().playing(), a);
    // The selected track, b, is not the one playing, so this is a switch and not a stop: a is
    // stopped and dropped before b starts.
    m_store->togglePlay();
    EXPECT_EQ(m_store->preview().playing(), b);

    EXPECT_EQ(*m_services.playerLog, (QStringList{"play a.wav", "stop a.wav", "drop a.wav", "play a.wav", "stop a.wav",
                                                  "drop a.wav", "play b.wav"}));
    // Each open succeeded, so no message was due.
    EXPECT_TRUE(m_store->toast().text().isEmpty());
}

TEST_F(StoreEdit, TogglePlayWithNothingSelectedDoesNothing)
{
    QSignalSpy changedSpy(m_store.get(), &Store::changed);
    QSignalSpy playingSpy(&m_store->preview(), &Preview::playingChanged);
    m_store->togglePlay();
    EXPECT_EQ(changedSpy.count() + playingSpy.count(), 0);
    EXPECT_TRUE(m_store->toast().text().isEmpty());
    EXPECT_TRUE(m_services.playerLog->isEmpty());
}

TEST_F(StoreEdit, UnplayableFileSaysSoAtOnceAfterStoppingThePrevious)
{
    m_store->add({file("a.wav"), file("unplayable.wav")});
    m_store->togglePlay();
    m_store->move(1);

    // a is stopped before the new file is tried, so the failed open leaves silence and not the old
    // track playing on.
    m_store->togglePlay();

    EXPECT_EQ(m_store->toast().text(), "Can't play");
    EXPECT_TRUE(m_store->preview().playing().isNull());
    EXPECT_EQ(*m_services.playerLog, (QStringList{"play a.wav", "stop a.wav", "drop a.wav"}));
}

// Files that take their time to open (a slow or dead network mount): Play
// returns at once and the preview starts once its file is open; Stop, Play
// on another track or removing the track before then drops that open, and
// an open that ends late, even after the store, starts nothing.
TEST_F(StoreEdit, PreviewStartsWhenItsFileIsOpenUnlessStoppedBefore)
{
    // A store of its own is needed here, because openPlayer has to be replaced before the store
    // takes its services.
    Store::Services services = m_services.services();
    std::vector<std::pair<QString, PreviewPlayer::Opened>> opening; // the opens not yet answered
    services.openPlayer = [&](const QString& path, PreviewPlayer::Opened opened) {
        opening.emplace_back(QFileInfo(path).fileName(), std::move(opened));
    };
    // Answers all opens recorded under the name. Entries stay in the list, so an open answered
    // earlier is answered again, which must not start anything either.
    const auto answer = [&](const QString& name, bool playable) {
        for (auto& [file, opened] : opening)
            if (file == name)
                opened(playable ? std::make_unique<LoggingPlayer>(name, m_services.playerLog,
                                                                  LoggingPlayer::Drops::unlogged)
                                : nullptr);
    };
    // Held by pointer so that the store can end in the middle of the test while the callbacks in
    // opening live on.
    auto store = std::make_unique<Store>(std::move(services));
    store->add({file("a.wav"), file("b.wav"), file("c.wav")});
    m_services.releaseAnalyses(); // so that the store's end need not wait for them
    const auto id = [&](int index) { return store->tracks()[index]->id(); };

    store->togglePlay(); // a, opening
    EXPECT_TRUE(store->preview().playing().isNull());
    EXPECT_TRUE(store->toast().text().isEmpty());
    answer("a.wav", true);
    EXPECT_EQ(store->preview().playing(), id(0));

    store->togglePlay(); // stops a
    store->togglePlay(); // a again, opening
    store->togglePlay(); // and stopped before it opened
    store->move(1);
    store->togglePlay();   // b, opening
    answer("a.wav", true); // both late answers for a start nothing
    EXPECT_TRUE(store->preview().playing().isNull());
    // Selects c while b is still opening; the next togglePlay must replace that open, not add to
    // it.
    store->move(1);
    store->togglePlay(); // c instead of b
    // Playable, but no longer wanted. The failure of c that follows is the one that may show a
    // message.
    answer("b.wav", true);
    EXPECT_TRUE(store->preview().playing().isNull());
    answer("c.wav", false);
    EXPECT_EQ(store->toast().text(), "Can't play");
    EXPECT_TRUE(store->preview().playing().isNull());

    // c failed and nothing plays, so this tries the file again and does not count as a stop.
    store->togglePlay(); // c again, opening
    store->removeSelected();
    answer("c.wav", true);
    EXPECT_TRUE(store->preview().playing().isNull());

    // Removing c, the last track, moved the selection to b.
    store->togglePlay(); // b, opening
    store.reset();
    answer("b.wav", true); // the open ends after the store: nothing plays
    // Of all the answers given, just the first one for a.wav led to a play, and its stop came from
    // the second togglePlay.
    EXPECT_EQ(*m_services.playerLog, (QStringList{"play a.wav", "stop a.wav"}));
}

TEST_F(StoreEdit, StopWithNothingPlayingIsHarmless)
{
    m_store->preview().stop();
    EXPECT_TRUE(m_store->preview().playing().isNull());
    EXPECT_TRUE(m_services.playerLog->isEmpty());
}

TEST_F(StoreEdit, ToastGoesFourteenHundredMillisecondsAfterTheLastFlash)
{
    QSignalSpy toastSpy(&m_store->toast(), &Toast::changed);

    m_store->toast().flash("A");
    EXPECT_EQ(m_store->toast().text(), "A");
    // The second flash restarts the 1400 ms: given at 1000, it is due at 2400, and the first one's
    // end at 1400 no longer counts.
    m_services.toastTimer->advance(1000ms);
    m_store->toast().flash("B");
    EXPECT_EQ(m_store->toast().text(), "B");

    m_services.toastTimer->advance(1399ms); // 2.399 s after the first flash
    EXPECT_EQ(m_store->toast().text(), "B");
    m_services.toastTimer->advance(1ms);
    EXPECT_TRUE(m_store->toast().text().isEmpty());
    m_services.toastTimer->advance(5000ms);
    EXPECT_TRUE(m_store->toast().text().isEmpty()); // the first flash's clear never comes back

    // Two flashes and one disappearance. B counts as appearing although A was still shown, and the
    // further 5000 ms add no signal.
    ASSERT_EQ(toastSpy.count(), 3);
    EXPECT_EQ(toastSpy[0][0].value<Toast::Motion>(), Toast::Motion::appear);
    EXPECT_EQ(toastSpy[1][0].value<Toast::Motion>(), Toast::Motion::appear);
    EXPECT_EQ(toastSpy[2][0].value<Toast::Motion>(), Toast::Motion::disappear);
}

TEST(TimerDelayedTask, OnlyTheLatestScheduleRuns)
{
    // The real timer: a clear that fires after a newer flash must not empty it.
    TimerDelayedTask task;
    QStringList ran;
    // Due long before the second task, so if start did not replace it, "old" would be the first
    // entry.
    task.start(1ms, [&] { ran << "old"; });
    task.start(20ms, [&] { ran << "new"; });
    EXPECT_TRUE(eventually([&] { return !ran.isEmpty(); }));
    // Goes on past both delays, so that a second run would still be caught.
    QTest::qWait(30);
    EXPECT_EQ(ran, QStringList{"new"});

    task.start(1ms, [&] { ran << "cancelled"; });
    task.cancel();
    // Ten times the cancelled delay, enough for the task to show itself if cancel had not taken it
    // back.
    QTest::qWait(10);
    EXPECT_EQ(ran, QStringList{"new"});
}

// The store reaches the clipboard through its service only, each text whole.
TEST_F(StoreEdit, CopyGoesToTheClipboardServiceAndSaysSo)
{
    m_store->copy("8A");
    EXPECT_EQ(m_services.clipboard, QStringList{"8A"});
    EXPECT_EQ(m_store->toast().text(), "Copied  8A");

    // The text contains a space and must still arrive as one entry, after the earlier one.
    m_store->copy("Am 128");
    EXPECT_EQ(m_services.clipboard, (QStringList{"8A", "Am 128"}));
    EXPECT_EQ(m_store->toast().text(), "Copied  Am 128");
}

} // namespace

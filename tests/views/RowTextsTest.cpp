/*
 * Checks what a list row says and what its context menu offers, without painting a row or opening
 * a menu. RowDelegate::texts() turns a track and a row number into cell texts, and
 * RowMenu::entries() and run() list and carry out the actions. Tracks reach their states through
 * the scripted analyser, which goes by file name, or are built directly and stay outside the
 * store.
 */
#include "RowDelegate.h"
#include "RowMenu.h"
#include "ViewFixture.h"

#include <QClipboard>
#include <QGuiApplication>

using Cell = RowDelegate::Texts::Result;

class RowTexts : public ViewFixture {};

TEST_F(RowTexts, NumbersHaveAtLeastTwoDigits)
{
    add({"a.mp3"});
    // The row number is an argument, not taken from the track, so one track serves for all values.
    // Two digits are a minimum: 7 is padded to 07, while 10000 keeps all five.
    for (auto [number, text] : {std::pair{1, "01"}, {7, "07"}, {10, "10"}, {100, "100"}, {10000, "10000"}})
        EXPECT_EQ(RowDelegate::texts(track(0), number).number, text);
}

TEST_F(RowTexts, EachStateShowsItsOwnCells)
{
    add({"Song.mp3", "bad.flac", "wait.wav"});
    // The analyser holds names starting with "wait" until the fixture is torn down, so this track
    // stays in analysis while the checks below run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return track(2).state() == Track::State::analyzing; }));

    const auto done = RowDelegate::texts(track(0), 1);
    EXPECT_FALSE(done.spinner);
    EXPECT_EQ(done.number, "01");
    EXPECT_EQ(done.name, "Song");
    // The scripted length of 205 s is 3 * 60 + 25, shown as 3:25.
    EXPECT_EQ(done.format, "MP3  ·  3:25");
    EXPECT_EQ(done.result, Cell::done);
    EXPECT_EQ(done.key, "Am");
    EXPECT_EQ(done.code, "8A");
    EXPECT_EQ(done.tempo, "64");

    const auto failed = RowDelegate::texts(track(1), 2);
    EXPECT_EQ(failed.number, "02");
    // A failed track has no length to show, so the format stands without the separator.
    EXPECT_EQ(failed.format, "FLAC");
    EXPECT_EQ(failed.result, Cell::failed);
    EXPECT_EQ(failed.resultText, "can't read");
    EXPECT_TRUE(failed.key.isEmpty());

    const auto analysing = RowDelegate::texts(track(2), 3);
    EXPECT_TRUE(analysing.spinner);
    // The spinner takes the place of the number, so the 3 passed in does not appear.
    EXPECT_TRUE(analysing.number.isEmpty());
    EXPECT_EQ(analysing.format, "WAV");
    EXPECT_EQ(analysing.result, Cell::pending);
    EXPECT_EQ(analysing.resultText, "—  —  —");
}

TEST_F(RowTexts, QueuedTrackShowsItsNumberAndDashes)
{
    // Never added to the store, so nothing starts its analysis and it remains queued.
    Track queued(file("Later.aiff"));
    const auto t = RowDelegate::texts(queued, 4);
    EXPECT_FALSE(t.spinner);
    EXPECT_EQ(t.number, "04");
    EXPECT_EQ(t.result, Cell::pending);
    EXPECT_EQ(t.resultText, "—  —  —");
}

TEST_F(RowTexts, FormatLineOfAFileWithoutExtensionStartsWithTheSeparatorOnceAnalysed)
{
    Track plain(file("README"));
    EXPECT_EQ(RowDelegate::texts(plain, 1).format, "");
    TrackAnalysis a;
    // 65 s is one minute and five seconds; the seconds are padded to two digits, giving 1:05.
    a.duration = 65;
    plain.setDone(a);
    EXPECT_EQ(RowDelegate::texts(plain, 1).format, "  ·  1:05");
}

TEST_F(RowTexts, TempoFollowsTheTrackFactor)
{
    add({"Song.mp3"});
    track(0).setBpmFactor(2.0);
    EXPECT_EQ(RowDelegate::texts(track(0), 1).tempo, "128");
    // The factor applies to the analysed 64 BPM and replaces the earlier one: 64 * 0.5 = 32, where
    // halving the doubled 128 would give 64.
    track(0).setBpmFactor(0.5);
    EXPECT_EQ(RowDelegate::texts(track(0), 1).tempo, "32");
}

class RowMenuTest : public ViewFixture {};

TEST_F(RowMenuTest, EntriesDependOnWhetherTheTrackHasAResult)
{
    add({"Song.mp3", "bad.flac"});
    Track queued(file("Later.mp3"));
    const QList<RowMenu::Entry> full{{"Show in Folder", RowMenu::Action::reveal},
                                     {"Copy Key", RowMenu::Action::copyKey},
                                     {"Copy BPM", RowMenu::Action::copyBpm}};
    const QList<RowMenu::Entry> revealOnly{{"Show in Folder", RowMenu::Action::reveal}};
    EXPECT_EQ(RowMenu::entries(track(0)), full);
    // A failed analysis leaves no key or tempo to copy, so it gets the same short menu as a queued
    // track.
    EXPECT_EQ(RowMenu::entries(track(1)), revealOnly);
    EXPECT_EQ(RowMenu::entries(queued), revealOnly);
}

TEST_F(RowMenuTest, EntriesCopyOrRevealTheirOwnTrackWithoutChangingTheSelection)
{
    add({"First.mp3", "Song.mp3"});
    // Both tracks are analysed at 64 BPM; doubling only this one makes the copied 128 show which
    // track was used.
    track(1).setBpmFactor(2.0);
    const QUuid selected = m_store->selection();
    const RevealFile reveal = revealLog();

    RowMenu::run(RowMenu::Action::copyKey, track(1), *m_store, reveal);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Am");
    EXPECT_EQ(m_store->toast(), "Copied  Am");
    RowMenu::run(RowMenu::Action::copyBpm, track(1), *m_store, reveal);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "128");
    RowMenu::run(RowMenu::Action::reveal, track(1), *m_store, reveal);
    // The log holds Track::name(), which leaves out the extension.
    EXPECT_EQ(m_revealed, QStringList{"Song"});
    EXPECT_EQ(m_store->selection(), selected);
}

/*
 * Checks what a track list row says, what its menu offers and does, and where its separating line
 * falls on the pixel grid. The text and menu tests pass a track straight to static functions and
 * compare the returned values, without painting. Tracks come either from the fixture, which adds
 * files to the store, or are built on the spot to stay unanalysed. The last test paints a whole
 * list through the delegate at several scales and reads one pixel column back.
 */
#include "tests/ui/views/ViewFixture.h"
#include "ui/views/list/RowDelegate.h"
#include "ui/views/list/RowMenu.h"
#include "ui/views/list/TrackListModel.h"

#include "ui/theme/Palette.h"
#include "ui/views/list/RowLayout.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <cmath>

using Cell = RowDelegate::Texts::Result;

class RowTexts : public ViewFixture {};

TEST_F(RowTexts, NumbersHaveAtLeastTwoDigits)
{
    add({"a.mp3"});
    // Short numbers are padded to two digits, and longer ones must come through uncut.
    for (auto [number, text] : {std::pair{1, "01"}, {7, "07"}, {10, "10"}, {100, "100"}, {10000, "10000"}})
        EXPECT_EQ(RowDelegate::texts(track(0), number).number, text);
}

TEST_F(RowTexts, EachStateShowsItsOwnCells)
{
    add({"Song.mp3", "bad.flac", "wait.wav"});
    // Analysis runs on while the test does, so it waits for the last file to be in progress before
    // reading the rows. The checks below expect the first file to be done by then and the second
    // to have failed.
    EXPECT_TRUE(eventually([&] { return track(2).state() == Track::State::analyzing; }));

    const auto done = RowDelegate::texts(track(0), 1);
    EXPECT_FALSE(done.spinner);
    EXPECT_EQ(done.number, "01");
    EXPECT_EQ(done.name, "Song");
    EXPECT_EQ(done.format, "MP3  ·  3:25");
    EXPECT_EQ(done.result, Cell::done);
    EXPECT_EQ(done.key, "Am");
    EXPECT_EQ(done.code, "8A");
    EXPECT_EQ(done.tempo, "64");

    const auto failed = RowDelegate::texts(track(1), 2);
    EXPECT_EQ(failed.number, "02");
    // A failed track has no duration to show, so its format line ends without a separator.
    EXPECT_EQ(failed.format, "FLAC");
    EXPECT_EQ(failed.result, Cell::failed);
    EXPECT_EQ(failed.resultText, "can't read");
    EXPECT_TRUE(failed.key.isEmpty());

    const auto analysing = RowDelegate::texts(track(2), 3);
    EXPECT_TRUE(analysing.spinner);
    // The spinner takes the place of the number, so the two are never expected together.
    EXPECT_TRUE(analysing.number.isEmpty());
    EXPECT_EQ(analysing.format, "WAV");
    EXPECT_EQ(analysing.result, Cell::pending);
    EXPECT_EQ(analysing.resultText, "—  —  —");
}

TEST_F(RowTexts, QueuedTrackShowsItsNumberAndDashes)
{
    // Built directly and not added to the store, so nothing starts analysing it and it stays
    // queued.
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
    // 65 seconds must read 1:05, with the seconds padded to two digits.
    a.duration = 65;
    plain.setDone(a);
    EXPECT_EQ(RowDelegate::texts(plain, 1).format, "  ·  1:05");
}

TEST_F(RowTexts, TempoFollowsTheTrackFactor)
{
    add({"Song.mp3"});
    track(0).setBpmFactor(2.0);
    EXPECT_EQ(RowDelegate::texts(track(0), 1).tempo, "128");
    // The factor applies to the analysed tempo of 64, not to the value shown before: halving 128
    // would give 64 instead of 32.
    track(0).setBpmFactor(0.5);
    EXPECT_EQ(RowDelegate::texts(track(0), 1).tempo, "32");
}

class RowMenuTest : public ViewFixture {};

TEST_F(RowMenuTest, EntriesDependOnWhetherTheTrackHasAResult)
{
    add({"Song.mp3", "bad.flac"});
    Track queued(file("Later.mp3"));
    // List equality also fixes the order in which the entries appear.
    const QList<RowMenu::Entry> full{{"Show in Folder", RowMenu::Action::reveal},
                                     {"Copy Key", RowMenu::Action::copyKey},
                                     {"Copy BPM", RowMenu::Action::copyBpm}};
    const QList<RowMenu::Entry> revealOnly{{"Show in Folder", RowMenu::Action::reveal}};
    EXPECT_EQ(RowMenu::entries(track(0)), full);
    EXPECT_EQ(RowMenu::entries(track(1)), revealOnly);
    EXPECT_EQ(RowMenu::entries(queued), revealOnly);
}

TEST_F(RowMenuTest, EntriesCopyOrRevealTheirOwnTrackWithoutChangingTheSelection)
{
    add({"First.mp3", "Song.mp3"});
    // Doubles the tempo so that the copied value tells the two apart: it must be the 128 that the
    // row shows, not the analysed 64.
    track(1).setBpmFactor(2.0);
    // Kept for the comparison at the end, because acting on a row through its menu must leave the
    // selection where it was.
    const QUuid selected = m_store->selection();

    RowMenu::run(RowMenu::Action::copyKey, track(1), *m_store);
    EXPECT_EQ(m_services.clipboard, QStringList{"Am"});
    EXPECT_EQ(m_store->toast().text(), "Copied  Am");
    RowMenu::run(RowMenu::Action::copyBpm, track(1), *m_store);
    // The clipboard list grows with each copy, so it shows both texts and their order.
    EXPECT_EQ(m_services.clipboard, (QStringList{"Am", "128"}));
    RowMenu::run(RowMenu::Action::reveal, track(1), *m_store);
    EXPECT_EQ(m_services.revealed, QStringList{"Song"});
    EXPECT_EQ(m_store->selection(), selected);
}

// Each row's 1-point hairline covers whole device pixels at every scale: one
// row of pixels at 100 %, 125 %, 150 % and 175 %, two at 200 %, all equally
// strong, with plain panel on either side (no second, fainter row). At 150 %
// and 175 % rows meet inside a device pixel, which the row below repaints
// alone when it changes (a spinner, a hover): the hairline keeps out of it,
// or it would be cut to one pixel under some rows and not others.
TEST_F(RowTexts, HairlinesLieOnWholeDevicePixels)
{
    add({"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"});
    m_store->setSelection(QUuid()); // every row on the plain panel
    TrackListModel model(*m_store);
    RowDelegate delegate;
    const int rows = model.rowCount();
    const QColor panel = Palette::panel();
    QColor rule = panel;
    {
        // Paints the line colour over the panel in a single pixel and reads back the mix, which is
        // what a hairline pixel must look like even if the line colour is translucent. The painter
        // is a temporary that ends with its statement, before the pixel is read.
        QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
        one.fill(panel);
        QPainter(&one).fillRect(QRect(0, 0, 1, 1), Palette::line());
        rule = one.pixelColor(0, 0);
    }
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        SCOPED_TRACE(scale);
        // Rounded up, so that a fractional size still leaves room for the last row's bottom
        // pixels.
        QImage image(int(std::ceil(400 * scale)), int(std::ceil(rows * RowLayout::height * scale)),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(panel);
        {
            // Lives in its own block so that painting has ended before the pixels are read.
            QPainter painter(&image);
            QStyleOptionViewItem option;
            for (int row = 0; row < rows; ++row) {
                // Row rectangles are in logical points; the image's pixel ratio makes the painter
                // scale them.
                option.rect = QRect(0, int(row * RowLayout::height), 400, int(RowLayout::height));
                delegate.paint(&painter, option, model.index(row));
            }
        }
        // Down a column with nothing but the rows' backgrounds and hairlines.
        const int x = int(200 * scale);
        QList<int> ruled;
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c == panel)
                continue;
            // An exact match rules out a blurred line, whose pixels would be a weaker mix of the
            // two colours.
            EXPECT_EQ(c, rule) << "device row " << y;
            ruled << y;
            // Wholly inside one row's own device pixels.
            const int row = int(y / (RowLayout::height * scale));
            EXPECT_GE((row + 1) * RowLayout::height * scale, y + 1 - 1e-6)
                << "device row " << y << " reaches past row " << row;
        }
        const int thickness = scale < 2.0 ? 1 : 2;
        // Five rows give 5 ruled pixels below 200 % and 10 at 200 %, the last row's line included.
        EXPECT_EQ(ruled.size(), rows * thickness);
    }
}

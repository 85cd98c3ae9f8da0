/*
 * Tests the detail panel against a store with faked services, along with the plain rules for
 * neighbouring keys and tempo factors. Panel tests share one path: add() puts files in the store
 * and waits for their analyses, detailFor() opens a panel on a row, and the form chosen for the
 * track's state is then inspected or clicked. The effect of a click is read back from the panel,
 * the store, the track or what the fakes recorded. Geometry tests resize the panel and let the
 * layouts settle before measuring; the last test looks at painted pixels instead.
 */
#include "notation/KeyNames.h"
#include "notation/KeyWheel.h"
#include "tests/ui/views/ViewFixture.h"
#include "ui/theme/MonoButton.h"
#include "ui/theme/Palette.h"
#include "ui/views/detail/Chip.h"
#include "ui/views/detail/CompatibleKeys.h"
#include "ui/views/detail/Confidence.h"
#include "ui/views/detail/Detail.h"
#include "ui/views/detail/KeyDisplay.h"
#include "ui/views/detail/ResultView.h"
#include "ui/views/detail/Stat.h"
#include "ui/views/detail/TempoFactor.h"
#include "ui/views/detail/TempoTile.h"
#include "ui/views/shared/TextLine.h"
#include "ui/views/detail/Wheel.h"

#include <QLayout>
#include <QPainter>
#include <QSignalSpy>

#include <cmath>

TEST(CompatibleKeysText, NeighboursWrapAroundTheWheel)
{
    struct Case {
        int number;
        Mode mode;
        const char* text;
    };
    // The order is one number down, one number up, then the same number in the other mode. Numbers
    // run from 1 to 12, so 1A steps down to 12A and 12B steps up to 1B.
    const Case cases[] = {
        {8, Mode::minor, "7A 9A 8B"},
        {1, Mode::minor, "12A 2A 1B"},
        {12, Mode::major, "11B 1B 12A"},
        {5, Mode::major, "4B 6B 5A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compatibleKeysText(KeyWheel::keyAt(c.number, c.mode)), c.text);
}

TEST(TempoFactorRules, HalvingAndDoublingStepBetweenHalfOneAndTwo)
{
    struct Case {
        double from;
        double halved;
        double doubled;
    };
    // This is a switch and not plain arithmetic. Halving at 0.5 and doubling at 2.0 both return to
    // 1.0, while halving at 2.0 goes straight to 0.5 and doubling at 0.5 straight to 2.0.
    const Case cases[] = {{1.0, 0.5, 2.0}, {0.5, 1.0, 2.0}, {2.0, 0.5, 1.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TempoFactor::halved(c.from), c.halved) << c.from;
        EXPECT_EQ(TempoFactor::doubled(c.from), c.doubled) << c.from;
    }
}

class DetailTest : public ViewFixture {
protected:
    // Call it after add(), since the row indexes the tracks the store holds at that moment. The
    // caller owns the panel; as a local of the test body it is destroyed before the fixture resets
    // the store that the panel was given.
    std::unique_ptr<Detail> detailFor(int row)
    {
        auto detail = std::make_unique<Detail>(m_store->tracks()[row], *m_store);
        detail->resize(639, 602);
        detail->show();
        return detail;
    }
    // Gives null while the panel shows another kind of form, such as the scanning wheel, which is
    // why several tests assert the pointer before using it. Fetch it again after a change of
    // state.
    static ResultView* result(const Detail& d) { return qobject_cast<ResultView*>(d.formView()); }
};

TEST(DetailForms, FormFollowsTheState)
{
    EXPECT_EQ(Detail::formFor(Track::State::queued), Detail::Form::scanning);
    EXPECT_EQ(Detail::formFor(Track::State::analyzing), Detail::Form::scanning);
    EXPECT_EQ(Detail::formFor(Track::State::failed), Detail::Form::failed);
    EXPECT_EQ(Detail::formFor(Track::State::done), Detail::Form::result);
}

TEST_F(DetailTest, PendingTrackShowsTheScanningWheelUntilItsResultArrives)
{
    // The "wait" prefix makes the fake hold this analysis, and settle() accepts such a track as
    // still analyzing, so add() returns while the result is pending.
    add({"wait Song.mp3"});
    auto detail = detailFor(0);
    EXPECT_EQ(detail->form(), Detail::Form::scanning);
    auto* wheel = qobject_cast<Wheel*>(detail->formView());
    ASSERT_TRUE(wheel);
    EXPECT_TRUE(wheel->scanning());
    EXPECT_FALSE(wheel->selected());
    EXPECT_EQ(wheel->size(), QSize(300, 300));

    // Lets the held analysis finish. The form is then polled, because the panel may need the event
    // loop to run before it learns of the result.
    m_services.analyzer->open();
    EXPECT_TRUE(eventually([&] { return detail->form() == Detail::Form::result; }));
    ASSERT_TRUE(result(*detail));
    // The extra parentheses stop the preprocessor from taking the comma inside the braces as a
    // separator between macro arguments.
    EXPECT_EQ(result(*detail)->keyDisplay()->wheel()->selected(), (Key{9, Mode::minor}));
}

TEST_F(DetailTest, FailedTrackShowsTheFixedTextsAndKeepsBothButtons)
{
    add({"bad.flac"});
    auto detail = detailFor(0);
    EXPECT_EQ(detail->form(), Detail::Form::failed);
    const auto texts = detail->formView()->findChildren<TextLine*>();
    // Asserted and not merely expected, because the next lines index the first element.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0]->text(), "CAN'T READ");
    EXPECT_EQ(texts[0]->color(), Palette::faint());
    EXPECT_TRUE(detail->playButton()->isVisible());
    EXPECT_EQ(detail->playButton()->title(), "▶ Play");
    EXPECT_EQ(detail->revealButton()->title(), "Folder");
    QTest::mouseClick(detail->revealButton(), Qt::LeftButton);
    EXPECT_EQ(m_services.revealed, QStringList{"bad"});
}

TEST_F(DetailTest, TopBarShowsTheFileNameAndThePreviewState)
{
    add({"Song.mp3", "Other.mp3"});
    auto detail = detailFor(0);
    EXPECT_EQ(detail->fileName()->text(), "Song.mp3");
    EXPECT_EQ(detail->playButton()->title(), "▶ Play");
    EXPECT_EQ(detail->playButton()->color(), Palette::muted());
    QTest::mouseClick(detail->playButton(), Qt::LeftButton);
    EXPECT_EQ(m_store->preview().playing(), track(0).id());
    EXPECT_EQ(detail->playButton()->title(), "■ Stop");
    EXPECT_EQ(detail->playButton()->color(), Palette::accent());
    // Another track selected and played: this panel shows Play again.
    m_store->setSelection(track(1).id());
    m_store->togglePlay();
    EXPECT_EQ(detail->playButton()->title(), "▶ Play");
}

TEST_F(DetailTest, ResultShowsKeyTilesAndRunnerUp)
{
    add({"Song.mp3"});
    auto detail = detailFor(0);
    ResultView* r = result(*detail);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->keyDisplay()->keyName()->text(), "Am");
    EXPECT_EQ(r->keyDisplay()->code()->text(), "8A");
    EXPECT_EQ(r->keyDisplay()->size(), QSize(330, 330));
    EXPECT_EQ(r->keyTile()->label(), "Key");
    EXPECT_EQ(r->keyTile()->value(), "A minor");
    EXPECT_EQ(r->keyTile()->sub(), " "); // A has no second name
    EXPECT_EQ(r->mixesTile()->value(), "7A 9A 8B");
    EXPECT_EQ(r->tempoTile()->tempoText()->text(), "64");
    EXPECT_EQ(r->altText()->text(), "C major  ·  8B");
    EXPECT_EQ(r->confidence()->value(), 0.55);
}

TEST_F(DetailTest, CopyActionsCopyTheirOwnTexts)
{
    add({"Song.mp3"});
    auto detail = detailFor(0);
    ResultView* r = result(*detail);
    ASSERT_TRUE(r);
    struct Case {
        QWidget* target;
        const char* copied;
    };
    // What is copied can differ from what is shown: the key tile reads "A minor" but copies "Am",
    // and the mixes tile lists the neighbours but copies the track's own code, 8A.
    const Case cases[] = {
        {r->keyDisplay()->label(), "Am"},
        {r->keyTile(), "Am"},
        {r->mixesTile(), "8A"},
        {r->tempoTile()->tempoText(), "64"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that comparing the whole list also proves that one click
        // copies exactly once.
        m_services.clipboard.clear();
        QTest::mouseClick(c.target, Qt::LeftButton);
        EXPECT_EQ(m_services.clipboard, QStringList{c.copied});
        EXPECT_EQ(m_store->toast().text(), QStringLiteral("Copied  ") + c.copied);
    }
}

TEST_F(DetailTest, ChipsSetTheFactorLightByItAndNotifyTheStore)
{
    add({"Song.mp3"});
    auto detail = detailFor(0);
    TempoTile* tempo = result(*detail)->tempoTile();
    QSignalSpy storeChanged(m_store.get(), &Store::changed);
    // Reads both chips together, so each check also shows that the other chip is off.
    auto lit = [&] { return std::pair{tempo->halveChip()->isOn(), tempo->doubleChip()->isOn()}; };
    EXPECT_EQ(lit(), std::pair(false, false));

    QTest::mouseClick(tempo->halveChip(), Qt::LeftButton);
    EXPECT_EQ(track(0).bpmFactor(), 0.5);
    EXPECT_EQ(lit(), std::pair(true, false));
    EXPECT_EQ(tempo->tempoText()->text(), "32");
    EXPECT_EQ(storeChanged.size(), 1);

    // The factor goes from 0.5 directly to 2.0 and applies to the analysed tempo, not to the shown
    // one: 64 × 2 = 128, where 32 × 2 would give 64.
    QTest::mouseClick(tempo->doubleChip(), Qt::LeftButton);
    EXPECT_EQ(track(0).bpmFactor(), 2.0);
    EXPECT_EQ(lit(), std::pair(false, true));
    EXPECT_EQ(tempo->tempoText()->text(), "128");

    // A click on the chip that is already lit takes the factor back to 1.0.
    QTest::mouseClick(tempo->doubleChip(), Qt::LeftButton);
    EXPECT_EQ(track(0).bpmFactor(), 1.0);
    EXPECT_EQ(lit(), std::pair(false, false));
    // Three clicks, three signals: switching from one chip to the other must not notify once for
    // each chip.
    EXPECT_EQ(storeChanged.size(), 3);
}

TEST_F(DetailTest, TilesShareTheRowEquallyUpTo560Points)
{
    add({"Song.mp3"});
    auto detail = detailFor(0);
    ResultView* r = result(*detail);
    // 479 points, the narrowest panel: (479 - 56 - 90) / 3 = 111 each.
    detail->resize(479, 602);
    // The layouts settle through the event loop, so it has to run before the widths are read.
    QTest::qWait(10);
    EXPECT_NEAR(r->keyTile()->width(), 111, 1);
    EXPECT_NEAR(r->mixesTile()->width(), 111, 1);
    EXPECT_NEAR(r->tempoTile()->width(), 111, 1);
    // Wide panels keep the row at 560, centred: (560 - 146) / 3 = 138.
    detail->resize(1200, 602);
    QTest::qWait(10);
    EXPECT_NEAR(r->keyTile()->width(), 138, 1);
    // The row starts at (1200 - 560) / 2 = 320 and the first tile sits 28 further in, at 348; 28
    // is half of the 56 taken off the width above.
    EXPECT_NEAR(r->keyTile()->mapTo(detail.get(), QPoint()).x(), (1200 - 560) / 2 + 28, 1);
}

// The smallest window (880 × 600) leaves the panel 479 × 522 points: 600
// less the 46-point header, the 30-point footer and two rules. The full-size
// result needs about 570, so the key square gives up the difference and every
// gap keeps its size; a roomy panel shows the full 330-point square.
TEST_F(DetailTest, ShortPanelsShrinkTheKeySquareAndKeepEveryGap)
{
    add({"Song.mp3"});
    // Inside a window, as in the application: a window of its own could not
    // be made shorter than its layout's minimum.
    QWidget window;
    window.resize(479, 900);
    // The window owns the panel as its child, so nothing deletes it here. The window is a local
    // and goes before the fixture's store.
    auto* detail = new Detail(m_store->tracks()[0], *m_store, &window);
    window.show();
    ResultView* r = result(*detail);
    ASSERT_TRUE(r);
    struct Case {
        int height;
        // 522 and 545 lie below the roughly 570 points that the full-size result needs, 620 and
        // 900 above it.
        bool fullSquare;
    } const cases[] = {{522, false}, {545, false}, {620, true}, {900, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        detail->resize(479, c.height);
        // Rectangle of a layout item in the panel's coordinates: item 0 is the key square, 1 the
        // row of tiles and 2 the line with the runner-up. Sharing one coordinate system lets them
        // be compared with the top bar and the panel's height.
        auto area = [&](int item) {
            const QRect local = r->layout()->itemAt(item)->geometry();
            return local.translated(r->mapTo(detail, QPoint()));
        };
        // The new square's size passes up through two layouts.
        EXPECT_TRUE(eventually([&] { return area(1).top() - (area(0).bottom() + 1) == ResultView::spacing; }));
        const QRect square = area(0);
        const QRect tiles = area(1);
        const QRect alt = area(2);
        EXPECT_EQ(r->keyDisplay()->width(), r->keyDisplay()->height());
        EXPECT_EQ(square.height(), r->keyDisplay()->height());
        if (c.fullSquare)
            EXPECT_EQ(square.height(), KeyDisplay::squareSize);
        else
            EXPECT_LT(square.height(), KeyDisplay::squareSize);
        EXPECT_GE(square.top() - Detail::topBarHeight, Detail::minimumGap);
        // QRect::bottom() is the last row inside the rectangle, so the first free row is one
        // further: a top of 60 and a height of 330 give a bottom of 389 and a next row of 390.
        EXPECT_EQ(tiles.top() - (square.bottom() + 1), ResultView::spacing);
        EXPECT_EQ(alt.top() - (tiles.bottom() + 1), ResultView::spacing);
        EXPECT_GE(c.height - (alt.bottom() + 1), Detail::minimumGap);
        // The two gaps share what is left: the form stays centred.
        EXPECT_NEAR(square.top() - Detail::topBarHeight, c.height - (alt.bottom() + 1), 1);
        // The key name's column lies in the hole inside the inner ring, at
        // every size of the square.
        const QRectF label = r->keyDisplay()->label()->geometry();
        const QPointF centre = QRectF(r->keyDisplay()->rect()).center();
        // The hole's diameter is 0.43 of the square's side, so the full 330 points give a radius
        // of 70.95. The half point added in the check allows for widget geometry in whole pixels.
        const double hole = 0.43 * r->keyDisplay()->width() / 2.0;
        for (const QPointF& corner : {label.topLeft(), label.topRight()})
            EXPECT_LE(std::hypot(corner.x() - centre.x(), corner.y() - centre.y()), hole + 0.5);
    }
}

// Every key's name, shrunk as far as it needs, is drawn inside the hole of
// the inner ring with room to spare, in the full square and in the smaller
// ones of short panels: the light grey ink of the name (the wheel's colours
// are green or dark) stays clear of the ring.
TEST(KeyDisplayLabel, EveryKeyNameStaysInsideTheInnerRing)
{
    // The full square, one size in between and the smallest one, each with all 24 keys, since both
    // the name's length and the room for it vary.
    for (const int side : {KeyDisplay::squareSize, 259, KeyDisplay::smallestSide}) {
        for (const Mode mode : {Mode::major, Mode::minor}) {
            for (int n = 1; n <= 12; ++n) {
                const Key key = KeyWheel::keyAt(n, mode);
                const QString name = QString::fromStdString(KeyNames::shortName(key));
                SCOPED_TRACE(name.toStdString() + " at " + std::to_string(side));
                KeyDisplay display(name, QString::fromStdString(KeyNames::wheelCode(key)), key, {});
                display.setSide(side);
                // On the window's background, without the widget's own.
                QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
                image.fill(Palette::bg());
                {
                    // The inner scope ends the painter before the image's pixels are read.
                    QPainter painter(&image);
                    display.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
                }
                const double hole = 0.43 * side / 2.0;
                const QPointF centre(side / 2.0, side / 2.0);
                double farthest = 0.0;
                int ink = 0;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        const int low = std::min({c.red(), c.green(), c.blue()});
                        const int high = std::max({c.red(), c.green(), c.blue()});
                        // Keeps only light, nearly grey pixels: each channel at least 120 and the
                        // channels within 12 of one another. The text colour ECEBE7 passes with a
                        // lowest channel of 231 and a spread of 5; the green accent A6F2CF fails
                        // with a spread of 76.
                        if (low < 120 || high - low > 12)
                            continue;
                        ++ink;
                        // Adding 0.5 measures from the middle of the pixel and not from its top
                        // left corner.
                        farthest = std::max(farthest, std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()));
                    }
                }
                // With no ink found, the farthest distance would stay 0 and the next check would
                // pass for an empty image.
                EXPECT_GT(ink, 50);
                // At side 259 the hole's radius is about 55.7, so the ink must stay within 53.7 of
                // the centre.
                EXPECT_LT(farthest, hole - 2.0);
            }
        }
    }
}

/*
 * Checks small detail widgets in two ways: by calling their static functions with chosen numbers,
 * and by painting them into images and reading pixels back. The colour checks compare against the
 * palette and a known background, and several run at device pixel ratios 1 and 2 because logical
 * points and device pixels differ there. Pointer and expose events are sent straight to the widget
 * or its window, so these tests need no real pointer and no minimised window. Widgets are built
 * afresh in each test, and callbacks capture local variables by reference, so those locals must
 * outlive the widget.
 */
#include "tests/support/Rendering.h"
#include "tests/support/TestFiles.h"
#include "ui/theme/Palette.h"
#include "ui/views/detail/Chip.h"
#include "ui/views/detail/Confidence.h"
#include "ui/views/detail/Pulse.h"
#include "ui/views/detail/Stat.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void hover(QWidget& w)
{
    // sendEvent delivers before it returns, so the caller can check the hovered look on its very
    // next line.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&w, &enter);
}

TEST(Confidence, LevelsAreStrictThresholds)
{
    // The values sit on both sides of each step: 0.34 and 0.35, 0.48 and 0.50, 0.62 and 0.63. A
    // negative value and NaN must both give the lowest level, so a meter always has at least one
    // lit bar.
    const struct {
        double value;
        int level;
    } cases[] = {
        {0.0, 1},
        {0.20, 1},
        {0.34, 1},
        {0.35, 2},
        {0.48, 2},
        {0.50, 3},
        {0.62, 3},
        {0.63, 4},
        {1.0, 4},
        {-1.0, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Confidence::level(c.value), c.level) << c.value;
}

TEST(Confidence, DrawsFourCentredBarsWithTheLevelLit)
{
    // 0.5 is level 3, so bars 0 to 2 are expected in accent and bar 3 in the raised colour.
    Confidence meter(0.5);
    EXPECT_EQ(meter.size(), QSize(18, 12));
    EXPECT_EQ(meter.toolTip(), QStringLiteral("Key confidence"));
    const double heights[] = {6, 8, 10, 12};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Confidence::barRect(i).height(), heights[i]);
        EXPECT_EQ(Confidence::barRect(i).center().y(), 6.0);
        EXPECT_EQ(Confidence::barRect(i).left(), 5.0 * i);
    }
    for (double dpr : {1.0, 2.0}) {
        const QImage image = Rendering::widget(meter, dpr);
        for (int i = 0; i < 4; ++i) {
            const QPointF mid = Confidence::barRect(i).center();
            EXPECT_EQ(Rendering::at(image, mid.x(), mid.y()), i < 3 ? Palette::accent() : Palette::raised()) << i;
        }
        // Bar 0 ends before x = 3.5 and bar 1 starts at x = 5, so this point must stay unpainted.
        EXPECT_EQ(Rendering::at(image, 3.5, 6), Rendering::background) << "gap between bars";
    }
}

TEST(Pulse, BeatsOnTheClockAndSettlesInTheFirstPartOfEachBeat)
{
    // The level falls in a straight line from 1 and reaches 0 after 2/7 of a beat. At 120 bpm a
    // beat lasts 0.5 s, so t = 0.05 is a tenth of it and gives 1 - 3.5 * 0.1 = 0.65, while 0.1429
    // is just past the end and is held at 0. A tempo of zero or less beats once a second: t = 0.2
    // gives 1 - 0.7 = 0.3.
    const struct {
        double bpm;
        double t;
        double level;
    } cases[] = {
        {120, 0.0, 1.0},
        {120, 0.5, 1.0},
        {120, 1000.25, 0.0},
        {120, 0.05, 0.65},
        {120, 0.14, 0.02},
        {120, 0.1429, 0.0},
        {0, 0.2, 0.3},
        {-60, 0.2, 0.3},
        {0, 3.0, 1.0},
        {60, 0.1, 0.65},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Pulse::level(c.bpm, c.t), c.level, 1e-6) << c.bpm << " bpm at " << c.t;

    // At 120 bpm the dot stands out for about 0.14 s of every 0.5 s.
    int above = 0;
    // The level is positive while ms / 500 < 2/7, that is for ms 0 to 142, which makes 143
    // samples.
    for (int ms = 0; ms < 500; ++ms)
        above += Pulse::level(120, ms / 1000.0) > 0;
    EXPECT_NEAR(above, 143, 1);
}

TEST(Pulse, DrawsAFadedDotAtRestAndAFullLargerOneOnTheBeat)
{
    // Draws at two pixels per point at 120 bpm. Time 0.0 is the top of a beat, and 0.3 is 60 %
    // through one, where the level has long been 0.
    auto render = [](double t) {
        return Rendering::paint(QSize(10, 10), 2, [&](QPainter& p) { Pulse::draw(p, QPointF(0, 0), 120, t); });
    };
    const QImage beat = render(0.0);
    const QImage rest = render(0.3);
    EXPECT_EQ(Rendering::at(beat, 5, 5), Palette::accent());
    EXPECT_TRUE(Rendering::near(Rendering::at(rest, 5, 5),
                                Rendering::blend(Rendering::background, Palette::withOpacity(Palette::accent(), 0.18))));
    // Radius 3.5 at rest, 4.725 on the beat.
    EXPECT_NE(Rendering::at(beat, 5, 0.6), Rendering::background);
    // The probe is 4.4 above the centre at y = 5: inside the beat's radius of 4.725 but outside
    // the resting 3.5.
    EXPECT_EQ(Rendering::at(rest, 5, 0.6), Rendering::background);
}

TEST(Pulse, RedrawsOnlyWhileShown)
{
    Pulse pulse(120);
    EXPECT_FALSE(pulse.isAnimating());
    pulse.show();
    EXPECT_TRUE(pulse.isAnimating());
    // An interval of at least 16.67 ms keeps the redraws to 60 a second or fewer.
    EXPECT_GE(Pulse::frameIntervalMs, 1000.0 / 60);
    pulse.hide();
    EXPECT_FALSE(pulse.isAnimating());
}

// A window can stay shown and still draw nothing (Wayland reports no
// minimising): the beat stops at its next frame and comes back with the
// window's exposure.
TEST(Pulse, StopsWhileItsWindowIsNotExposed)
{
    Pulse pulse(120);
    bool exposed = true;
    // The lambda reads the local flag on each call, so changing the flag below changes what the
    // pulse sees without another call here.
    pulse.setExposure([&] { return exposed; });
    pulse.show();
    ASSERT_TRUE(pulse.isAnimating());

    exposed = false;
    // Nothing tells the pulse that the flag changed. It finds out at its next frame, so the test
    // has to wait instead of checking at once.
    EXPECT_TRUE(eventually([&] { return !pulse.isAnimating(); }));
    // An expose event alone must not restart the beat: here the flag still says hidden.
    QExposeEvent stillHidden{QRegion()};
    QCoreApplication::sendEvent(pulse.windowHandle(), &stillHidden);
    EXPECT_FALSE(pulse.isAnimating());

    exposed = true;
    QExposeEvent shownAgain{QRegion(pulse.rect())};
    QCoreApplication::sendEvent(pulse.windowHandle(), &shownAgain);
    EXPECT_TRUE(pulse.isAnimating());
}

TEST(Chip, LitUnlitAndHoveredColours)
{
    // Hovering changes nothing on a lit chip; on an unlit one it turns the title accent and leaves
    // the fill as it was.
    const struct {
        bool on;
        bool hovered;
        QColor fill;
        QColor title;
    } cases[] = {
        {true, false, Palette::accent(), Palette::onAccent()},
        {true, true, Palette::accent(), Palette::onAccent()},
        {false, false, Palette::raised(), Palette::muted()},
        {false, true, Palette::raised(), Palette::accent()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "on " << c.on << " hovered " << c.hovered);
        // Each case gets a new chip, so a hover from an earlier case cannot leak into the next.
        Chip chip(QStringLiteral("÷2"));
        chip.setOn(c.on);
        if (c.hovered)
            hover(chip);
        EXPECT_EQ(chip.size(), QSize(30, 20));
        EXPECT_EQ(chip.fillColor(), c.fill);
        EXPECT_EQ(chip.titleColor(), c.title);
        for (double dpr : {1.0, 2.0}) {
            const QImage image = Rendering::widget(chip, dpr);
            EXPECT_EQ(Rendering::at(image, 3, 10), c.fill) << dpr;
            const QImage title = image.copy(QRect(QPoint(6, 4), QSize(18, 12) * dpr));
            EXPECT_EQ(Rendering::inkColour(title, c.fill), c.title) << dpr;
            // Rounded corners: the very corner pixel shows the background.
            EXPECT_EQ(Rendering::at(image, 0, 0), Rendering::background) << dpr;
        }
    }
}

TEST(Chip, AClickRunsTheActionOnce)
{
    int runs = 0;
    Chip chip(QStringLiteral("×2"), [&] { ++runs; });
    // The click lands near the bottom right corner, away from the title, so the whole chip has to
    // react. Counting the runs also catches an action fired on both press and release.
    QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(28, 18));
    EXPECT_EQ(runs, 1);
}

TEST(Stat, AClickAnywhereInTheTileRunsTheActionOnce)
{
    int runs = 0;
    Stat stat(QStringLiteral("Key"), QStringLiteral("A minor"), QStringLiteral(" "), [&] { ++runs; });
    // The extra width leaves an empty area to the right of the texts for the first click.
    stat.resize(240, stat.sizeHint().height());
    QTest::mouseClick(&stat, Qt::LeftButton, {}, QPoint(235, stat.height() / 2)); // right of the texts
    QTest::mouseClick(&stat, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(runs, 2);
}

TEST(Stat, CaptionTurnsAccentUnderThePointer)
{
    Stat stat(QStringLiteral("Mixes with"), QStringLiteral("7A 9A 8B"), QStringLiteral(" "));
    stat.resize(200, stat.sizeHint().height());
    const Stat::Layout l = Stat::layout();
    EXPECT_EQ(stat.height(), int(std::ceil(l.height)));
    // Renders anew on every call, so the second call sees the hovered state. The crop stops 4
    // points above the value, whose ink would otherwise mix with the caption's.
    auto caption = [&] { return Rendering::widget(stat, 1).copy(0, 0, 200, int(l.valueTop - 4)); };
    EXPECT_TRUE(Rendering::inkIs(caption(), Palette::muted()));
    hover(stat);
    EXPECT_TRUE(Rendering::inkIs(caption(), Palette::accent()));
}

TEST(Stat, LongValueShrinksAndElidesOnOneLine)
{
    Stat stat(QStringLiteral("Key"), QStringLiteral("An exceedingly long value for a tile"), QStringLiteral(" "));
    stat.resize(120, stat.sizeHint().height());
    const QImage image = Rendering::widget(stat, 2);
    // Nothing is drawn below the value's line other than the sub line (a space here).
    const Stat::Layout l = Stat::layout();
    // The image has two pixels per point, so the layout's position is doubled before cropping. A
    // value wrapped onto a second line would leave text-coloured pixels here.
    const QImage below = image.copy(0, int(l.subTop * 2), image.width(), image.height() - int(l.subTop * 2));
    EXPECT_EQ(Rendering::count(below, Palette::text()), 0);
    // Without this the check above would also pass if the value were not drawn at all.
    EXPECT_GT(Rendering::count(image, Palette::text()), 0);
}

} // namespace

/*
 * Checks the wordmark at three levels: the computed layout, the ring drawn alone, and the finished
 * widget, both by itself and inside a parent. Layout tests measure the same font separately and
 * compare distances, so they hold without fixed letter widths. Drawing tests sample single pixels
 * at points worked out from the ring's geometry, or scan the whole image for a colour, mostly at
 * one and two device pixels per point.
 */
#include "tests/support/Rendering.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Palette.h"
#include "ui/theme/Wordmark.h"

#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Wordmark, LaysOutZRingVraWithMeasuresProportionalToItsSize)
{
    const DisplayFont font = Fonts::archivo(15, 900, 125);
    const Wordmark::Layout l = Wordmark::layout(15);
    // The ring's diameter is 0.8 of the size: 15 × 0.8 = 12.
    EXPECT_NEAR(l.ring.width(), 12.0, 1e-9);
    EXPECT_NEAR(l.ring.height(), 12.0, 1e-9);
    // 0.6 points of spacing plus 0.45 of extra space on each side of the ring.
    EXPECT_NEAR(l.ring.left() - font.advance(QStringLiteral("Z")), 1.05, 1e-9);
    EXPECT_NEAR(l.trailingBaseline.x() - l.ring.right(), 1.05, 1e-9);
    EXPECT_NEAR(l.size.width(), l.trailingBaseline.x() + font.advance(QStringLiteral("VRA")), 1e-9);
    // Everything is centred on one line.
    EXPECT_NEAR(l.ring.center().y(), l.size.height() / 2, 1e-9);
    // Baseline less ascent is the top of the text line; half a line height further down is its
    // middle, which must match the ring's centre.
    EXPECT_NEAR(l.leadingBaseline.y() - font.ascent() + font.lineHeight() / 2, l.size.height() / 2, 1e-9);

    const Wordmark::Layout doubled = Wordmark::layout(30);
    EXPECT_NEAR(doubled.size.width(), 2 * l.size.width(), 1e-9);
    EXPECT_NEAR(doubled.size.height(), 2 * l.size.height(), 1e-9);
    EXPECT_EQ(doubled.ring, QRectF(2 * l.ring.topLeft(), 2 * l.ring.size()));
    EXPECT_EQ(doubled.trailingBaseline, 2 * l.trailingBaseline);
    EXPECT_NEAR(Wordmark::Ring::strokeWidth(doubled.ring), 2 * Wordmark::Ring::strokeWidth(l.ring), 1e-9);
    // The stroke is 0.46 of the outer radius: a 12-point ring has radius 6, so 2.76.
    EXPECT_NEAR(Wordmark::Ring::strokeWidth(l.ring), 0.46 * 6, 1e-9);
}

// Point at `radius` from `centre`, `degrees` clockwise from twelve o'clock.
QPointF clock(QPointF centre, double radius, double degrees)
{
    // Angle 0 points right and y grows downwards, so taking off 90 starts at twelve and runs
    // clockwise. For 30 degrees the angle is -60, giving (0.5, -0.87) times the radius: right and
    // up.
    const double a = (degrees - 90) * M_PI / 180;
    return centre + radius * QPointF(std::cos(a), std::sin(a));
}

TEST(Wordmark, RingLightsTheSegmentAtOneOClock)
{
    for (double dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        const QImage image = Rendering::paint(QSize(60, 60), dpr, [](QPainter& p) {
            Wordmark::Ring{Palette::text(), Palette::accent()}.draw(p, QRectF(0, 0, 60, 60));
        });
        // Stroke 0.46 × 30 = 13.8 wide, centred on radius 23.1.
        const QPointF c(30, 30);
        EXPECT_EQ(Rendering::at(image, clock(c, 23.1, 30).x(), clock(c, 23.1, 30).y()), Palette::accent());
        // Segment i is centred at 30 × i degrees. 0 and 2 are the direct neighbours of the lit
        // segment 1, so a ring turned by one step would fail.
        for (int i : {0, 2, 6, 11}) {
            const QPointF p = clock(c, 23.1, 30.0 * i);
            EXPECT_EQ(Rendering::at(image, p.x(), p.y()), Palette::text()) << i;
        }
        // The 8° gap between segments 0 and 1, and the hollow middle.
        const QPointF gap = clock(c, 23.1, 15);
        EXPECT_EQ(Rendering::at(image, gap.x(), gap.y()), Rendering::background);
        EXPECT_EQ(Rendering::at(image, 30, 30), Rendering::background);
    }
}

TEST(Wordmark, RingInANonSquareAreaUsesTheSmallerSide)
{
    const QImage image = Rendering::paint(QSize(80, 40), 2, [](QPainter& p) {
        Wordmark::Ring{Palette::text(), Palette::accent()}.draw(p, QRectF(0, 0, 80, 40));
    });
    // Outer radius 20 centred at (40, 20): the 3 o'clock segment spans radii 10.8 to 20.
    EXPECT_EQ(Rendering::at(image, 40 + 15.4, 20), Palette::text());
    EXPECT_EQ(Rendering::at(image, 40 + 21, 20), Rendering::background);
    EXPECT_EQ(Rendering::at(image, 40 + 10, 20), Rendering::background);
}

TEST(Wordmark, WidgetDrawsLettersAndRingAtItsNaturalSize)
{
    Wordmark mark(15);
    const QSizeF natural = Wordmark::layout(15).size;
    EXPECT_EQ(mark.size(), QSize(int(std::ceil(natural.width())), int(std::ceil(natural.height()))));
    for (double dpr : {1.0, 2.0}) {
        const QImage image = Rendering::widget(mark, dpr);
        // A shape covers dpr × dpr times as many pixels, so the bound grows with the square.
        EXPECT_GT(Rendering::count(image, Palette::text()), 20 * dpr * dpr) << dpr;
        EXPECT_GT(Rendering::count(image, Palette::accent()), 0) << dpr;
    }
}

TEST(Wordmark, DrawsAtItsPlaceInsideAParentWindow)
{
    QWidget window;
    window.resize(200, 100);
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Rendering::background);
    window.setPalette(palette);
    Wordmark mark(15, {}, {}, &window);
    // An offset from the origin in both directions exposes a widget that paints in window
    // coordinates instead of its own.
    mark.move(37, 23);
    const QImage image = window.grab().toImage();
    // Starts as a null rectangle, which a union ignores, so it grows into the bounds of the
    // matching pixels.
    QRect accent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == Palette::accent())
                accent |= QRect(x, y, 1, 1);
    const QRectF ring = Wordmark::layout(15).ring.translated(37, 23);
    // The centre of an empty rectangle would mean nothing in the next check.
    ASSERT_FALSE(accent.isEmpty());
    EXPECT_TRUE(ring.contains(accent.center())) << accent.x() << "," << accent.y();
    // The letters sit inside the wordmark's own rectangle.
    QRect text;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Rendering::near(image.pixelColor(x, y), Palette::text(), 40))
                text |= QRect(x, y, 1, 1);
    EXPECT_TRUE(mark.geometry().contains(text)) << text.x() << "," << text.y();
}

} // namespace

/*
 * Renders the application icon at 256 pixels and compares single pixels with the theme's colours,
 * alpha included.
 */
#include "app/desktop/AppIcon.h"
#include "ui/theme/Palette.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(AppIcon, RingOnADarkTileWithTheOneOClockSegmentLit)
{
    const QIcon icon = AppIcon::make();
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(256, 256).toImage();
    // The probes are in drawing units, so they only hit their marks at exactly this size. One
    // o'clock is 32 right of and 56 above the centre, about 64.5 away.
    ASSERT_EQ(image.size(), QSize(256, 256));
    // Points of the 256-unit drawing: the ring's centre line has radius 64.7.
    struct Probe {
        const char* where;
        QPoint at;
        QColor expected;
    } const probes[] = {
        {"outside the tile", {1, 1}, QColor(0, 0, 0, 0)},
        {"inside the ring", {128, 128}, Palette::bg()},
        {"twelve o'clock", {128, 64}, Palette::text()},
        {"one o'clock", {160, 72}, Palette::accent()},
        {"six o'clock", {128, 192}, Palette::text()},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_EQ(image.pixelColor(p.at).rgba(), p.expected.rgba());
    }
}

} // namespace

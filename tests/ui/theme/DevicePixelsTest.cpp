#include "ui/theme/DevicePixels.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

// A 1-point rule placed anywhere on the point grid at a fractional scale
// starts on a whole, half or quarter pixel. It takes the same number of
// device pixels wherever it lies (the header's and the footer's rule, row
// after row), and only pixels it covers wholly where it covers one (always
// at 150 % and 175 %): a pixel shared with the widget or row next to it is
// repainted by that neighbour alone and would cut the line to fewer pixels
// there. At 125 % a point can fall across two pixels without covering
// either; it takes the one it covers most.
TEST(DevicePixels, OneLineWidthPerScaleInsideTheLinesOwnPixels)
{
    const struct {
        double scale;
        int pixels;
    } cases[] = {{1.0, 1}, {1.25, 1}, {1.5, 1}, {1.75, 1}, {2.0, 2}, {3.0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.scale);
        QPainter painter(&image);
        for (int offset = 0; offset < 40; ++offset) {
            SCOPED_TRACE(offset);
            const QRectF line(0, offset, 100, 1);
            const QRectF device = painter.deviceTransform().mapRect(DevicePixels::snapped(painter, line));
            EXPECT_NEAR(device.height(), c.pixels, 1e-9);
            EXPECT_NEAR(device.top(), std::round(device.top()), 1e-9);
            const double start = offset * c.scale;
            const double end = (offset + 1) * c.scale;
            if (std::floor(end + 1e-9) - std::ceil(start - 1e-9) >= c.pixels) {
                EXPECT_GE(device.top(), start - 1e-9);
                EXPECT_LE(device.bottom(), end + 1e-9);
            } else {
                const double covered = std::min(end, device.bottom()) - std::max(start, device.top());
                EXPECT_GE(covered, 0.5 * c.pixels);
            }
        }
    }
}

// A line thinner than one device pixel still shows: one pixel, the nearest.
TEST(DevicePixels, ThinnerThanAPixelTakesTheNearestPixel)
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.0);
    QPainter painter(&image);
    const QRectF device = DevicePixels::snapped(painter, QRectF(0, 3.4, 10, 0.5));
    EXPECT_EQ(device, QRectF(0, 3, 10, 1));
}

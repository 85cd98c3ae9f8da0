/*
 * Paints the focus ring and keeps the room a control wants around it as a dynamic property on the
 * widget. draw() normally maps the area to device pixels, snaps it inward and strokes there; under
 * a transform that rotates, shears or mirrors left to right it strokes in the painter's own
 * coordinates.
 */
#include "ui/theme/FocusRing.h"

#include "ui/theme/DevicePixels.h"
#include "ui/theme/Palette.h"

#include <QPainter>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace {
constexpr double cornerRadius = 4.0;
constexpr const char* gapProperty = "zovraFocusRingGap";
// Device coordinates of whole points come out a hair off at 125 % and 175 %.
constexpr double slack = 1e-6;
} // namespace

namespace FocusRing {

void draw(QPainter& painter, const QRectF& area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(1.0);
    painter.setBrush(Qt::NoBrush);
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0) {
        painter.setPen(QPen(Palette::accent(), lineWidth));
        const double inset = lineWidth / 2.0;
        painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
        painter.restore();
        return;
    }
    // In device pixels: the straight sides on whole pixels inside the area.
    const double scale = toDevice.m11();
    const int pixels = DevicePixels::wholePixels(lineWidth * scale);
    const QRectF device = toDevice.mapRect(area);
    // At 125 % an area from 5 to 25 maps to 6.25 to 31.25 and shrinks to 7 to 31. The slack keeps
    // an edge at 35.0000000001 on 35 instead of pushing it to 36.
    const QRectF inside(QPointF(std::ceil(device.left() - slack), std::ceil(device.top() - slack)),
                        QPointF(std::floor(device.right() + slack), std::floor(device.bottom() + slack)));
    // Removing the world transform leaves the device's own part, such as the pixel ratio. Its
    // inverse, set as world transform, cancels it, so one unit drawn is one device pixel.
    const QTransform deviceMatrix = painter.worldTransform().inverted() * toDevice;
    painter.setWorldTransform(deviceMatrix.inverted());
    painter.setPen(QPen(Palette::accent(), pixels));
    // A pen straddles its path: a 1-pixel line inside 7 to 31 has to run along 7.5 and 30.5.
    const double half = pixels / 2.0;
    painter.drawRoundedRect(inside.adjusted(half, half, -half, -half), cornerRadius * scale, cornerRadius * scale);
    painter.restore();
}

void setGap(QWidget& control, int points)
{
    control.setProperty(gapProperty, points);
}

int gap(const QWidget& control)
{
    const QVariant set = control.property(gapProperty);
    return set.isValid() ? set.toInt() : defaultGap;
}

} // namespace FocusRing

#include "ui/theme/DevicePixels.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace DevicePixels {

namespace {
// Device coordinates come out of a scale by 1.25 or 1.75 a hair off the
// whole numbers they stand for.
constexpr double slack = 1e-6;
} // namespace

int wholePixels(double length)
{
    return std::max(1, int(std::floor(length + slack)));
}

QRectF snapped(const QPainter& painter, const QRectF& area)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return area;
    const QRectF device = toDevice.mapRect(area);
    // The pixels the area covers wholly: a neighbour that shares a pixel with
    // it at a fractional scale repaints that pixel on its own (a row below,
    // a widget beside) and would cut a line reaching into it.
    auto snap = [](double start, double length) {
        const double pixels = wholePixels(length);
        const double first = std::ceil(start - slack);
        // A line thinner than one pixel has no pixel of its own: the nearest.
        if (first + pixels > start + length + slack)
            return std::pair{std::round(start), pixels};
        return std::pair{first, pixels};
    };
    const auto [left, width] = snap(device.left(), device.width());
    const auto [top, height] = snap(device.top(), device.height());
    return toDevice.inverted().mapRect(QRectF(left, top, width, height));
}

} // namespace DevicePixels

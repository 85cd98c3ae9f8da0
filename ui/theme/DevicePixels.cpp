#include "ui/theme/DevicePixels.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace DevicePixels {

QRectF snapped(const QPainter& painter, const QRectF& area)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return area;
    const QRectF device = toDevice.mapRect(area);
    // The same thickness wherever the line falls, and no further than the
    // pixel its far edge reaches into (a row's hairline stays in its row).
    auto snap = [](double start, double length) {
        const double pixels = std::max(1.0, std::round(length));
        return std::pair{std::min(std::round(start), std::ceil(start + length) - pixels), pixels};
    };
    const auto [left, width] = snap(device.left(), device.width());
    const auto [top, height] = snap(device.top(), device.height());
    return toDevice.inverted().mapRect(QRectF(left, top, width, height));
}

} // namespace DevicePixels

#include "app/display/ScreenArea.h"

#include "app/display/WaylandConnection.h"

#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// The mode of the output that `screen` stands for: the one at its position,
// or the only one.
QSize outputPixelsOf(const QScreen& screen)
{
    const QList<WaylandConnection::Output> outputs = WaylandConnection::outputs();
    for (const WaylandConnection::Output& output : outputs) {
        if (output.position == screen.geometry().topLeft())
            return output.pixels;
    }
    return outputs.size() == 1 ? outputs.first().pixels : QSize();
}

} // namespace

QRect ScreenArea::usable(const QRect& available, qreal ratio, const QSize& outputPixels, Panels panels)
{
    QRect area = available;
    // A compositor that lays its outputs out in pixels announces an output
    // as large as its mode; one that lays them out in points (Plasma at any
    // scale, GNOME with fractional scaling) announces it smaller, and Qt's
    // points are then right.
    const QSize difference = area.size() - outputPixels;
    if (!outputPixels.isEmpty() && ratio > 1 && std::abs(difference.width()) <= 1 && std::abs(difference.height()) <= 1)
        area.setSize(QSize(int(std::lround(outputPixels.width() / ratio)), int(std::lround(outputPixels.height() / ratio))));
    if (panels == Panels::unknown && !area.isEmpty()) {
        const int across = std::min(panelRoom, area.width() / 2);
        const int down = std::min(panelRoom, area.height() / 2);
        area.adjust(across / 2, down / 2, -(across - across / 2), -(down - down / 2));
    }
    return area;
}

QRect ScreenArea::usable(QScreen& screen)
{
    if (!WaylandConnection::active())
        return screen.availableGeometry();
    return usable(screen.availableGeometry(), screen.devicePixelRatio(), outputPixelsOf(screen), Panels::unknown);
}

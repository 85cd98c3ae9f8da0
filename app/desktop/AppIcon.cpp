/*
 * Draws the icon once for each of three sizes, with every measure a fraction of the side, so that
 * small icons are not scaled down from a large one.
 */
#include "app/desktop/AppIcon.h"

#include "ui/theme/Palette.h"
#include "ui/theme/Wordmark.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Proportions of the 256-unit tile of the scalable icon.
constexpr double tileInset = 8.0 / 256.0;
constexpr double tileRadius = 56.0 / 256.0;
constexpr double ringOuterRadius = 84.0 / 256.0;

QPixmap draw(int side)
{
    QPixmap pixmap(side, side);
    // A new pixmap's content is undefined, and the corners outside the tile are never painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = tileInset * side;
    const QRectF tile(inset, inset, side - 2 * inset, side - 2 * inset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::bg());
    painter.drawRoundedRect(tile, tileRadius * side, tileRadius * side);
    // At a side of 256 the radius is 84, so the ring's box runs from 44 to 212.
    const double outer = ringOuterRadius * side;
    const QPointF centre(side / 2.0, side / 2.0);
    const Wordmark::Ring ring{Palette::text(), Palette::accent()};
    ring.draw(painter, QRectF(centre - QPointF(outer, outer), QSizeF(2 * outer, 2 * outer)));
    return pixmap;
}

} // namespace

QIcon AppIcon::make()
{
    QIcon icon;
    for (const int side : {32, 64, 256})
        icon.addPixmap(draw(side));
    return icon;
}

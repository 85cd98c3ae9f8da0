/*
 * Places three widgets by its own arithmetic, without a QLayout. One function computes the
 * rectangles from the width and height, and both resizing and painting call it, so the hairlines
 * stay between the tiles.
 */
#include "ui/views/detail/TileRow.h"

#include "ui/theme/DevicePixels.h"
#include "ui/theme/Palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TileRow::TileRow(QWidget* first, QWidget* second, QWidget* third, QWidget* parent)
    : QWidget(parent), m_tiles{first, second, third}
{
    for (QWidget* tile : m_tiles)
        tile->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

TileRow::Layout TileRow::layout(double width, double height)
{
    const double rowWidth = std::min(width, maximumWidth);
    const double left = (width - rowWidth) / 2.0 + sideMargin;
    const double dividerSpan = 2 * dividerMargin + 1.0;
    // At width 600 the row is 560 wide: left is 48, a divider takes 45 and each tile gets (560 -
    // 56 - 90) / 3 = 138. Tiles start at 48, 231 and 414, hairlines at 208 and 391. Under 146
    // points the margins use everything, and the width stops at 0 instead of going negative.
    const double tileWidth = std::max(0.0, (rowWidth - 2 * sideMargin - 2 * dividerSpan) / 3.0);
    Layout l;
    double x = left;
    for (int i = 0; i < 3; ++i) {
        l.tiles[i] = QRectF(x, 0, tileWidth, height);
        x += tileWidth;
        if (i < 2) {
            l.dividers[i] = QRectF(x + dividerMargin, 0, 1.0, dividerHeight);
            x += dividerSpan;
        }
    }
    return l;
}

QSize TileRow::sizeHint() const
{
    // The row is never lower than a hairline, even with shorter tiles.
    int height = int(dividerHeight);
    for (const QWidget* tile : m_tiles)
        height = std::max(height, tile->sizeHint().height());
    return {int(maximumWidth), height};
}

QSize TileRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void TileRow::resizeEvent(QResizeEvent*)
{
    const Layout l = layout(width(), height());
    for (int i = 0; i < 3; ++i) {
        const QRectF& r = l.tiles[i];
        // Whole points, with the rounding spread so the tiles keep equal widths.
        const int x0 = int(std::lround(r.left()));
        const int x1 = int(std::lround(r.right()));
        // Each tile keeps its own hinted height, so a short one is not stretched to the row's.
        m_tiles[i]->setGeometry(x0, 0, x1 - x0, m_tiles[i]->sizeHint().height());
    }
}

void TileRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Layout l = layout(width(), height());
    for (const QRectF& divider : l.dividers)
        painter.fillRect(DevicePixels::snapped(painter, divider), Palette::line());
}

#include "ui/theme/FocusRing.h"

#include "ui/theme/Palette.h"

#include <QPainter>

namespace {
constexpr double lineWidth = 1.5;
constexpr double cornerRadius = 4.0;
} // namespace

namespace FocusRing {

void draw(QPainter& painter, const QRectF& area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(1.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::accent(), lineWidth));
    const double inset = lineWidth / 2.0;
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    painter.restore();
}

} // namespace FocusRing

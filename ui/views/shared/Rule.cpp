/*
 * Fixes the widget's thickness across the rule, lets the layout stretch it along the other
 * direction, and fills its device-pixel-snapped rectangle with the line colour.
 */
#include "ui/views/shared/Rule.h"

#include "ui/theme/DevicePixels.h"
#include "ui/theme/Palette.h"

#include <QPainter>

Rule::Rule(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(thickness);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(thickness);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Rule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(DevicePixels::snapped(painter, rect()), Palette::line());
}

/*
 * Paints a one-point line in the palette's line colour: the size is fixed across the orientation
 * and expands along it.
 */
#include "Rule.h"

#include "Palette.h"

#include <QPainter>

Rule::Rule(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Rule::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::line());
}

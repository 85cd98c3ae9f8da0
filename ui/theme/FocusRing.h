#pragma once

#include <QRectF>

class QPainter;

// What shows the keyboard focus on a control the window draws itself: a
// rounded line in the accent colour just inside the given rectangle (a
// FocusFrame's, or a list row's).
namespace FocusRing {

void draw(QPainter& painter, const QRectF& area);

} // namespace FocusRing

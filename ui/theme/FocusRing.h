#pragma once

#include <QRectF>

class QPainter;
class QWidget;

// What shows the keyboard focus on a control the window draws itself: a
// rounded line in the accent colour just inside the given rectangle (a
// FocusFrame's, or a list row's), one point thick in whole device pixels
// (one at 100 % to 175 %, two at 200 %), so that it is as crisp as the
// window's rules.
namespace FocusRing {

constexpr int lineWidth = 1;
// Room between a control and the ring around it: half the 8 points between
// the lines of a tile, so a ring neither crowds what it surrounds nor
// touches the line above or below.
constexpr int defaultGap = 4;

void draw(QPainter& painter, const QRectF& area);

// The room a FocusFrame leaves between `control` and its ring: defaultGap
// unless the control set its own (none for a button whose padding already
// gives its text that room; a little for a small filled chip whose
// neighbour sits close).
void setGap(QWidget& control, int points);
int gap(const QWidget& control);

} // namespace FocusRing

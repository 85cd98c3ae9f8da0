#pragma once

#include <QRectF>

class QPainter;

// Thin lines on the device's pixel grid. At 125 % a 1-point rule at y = 53
// would cover device rows 66.25 to 67.5 and blend, fainter, into two rows,
// differently from one row of a list to the next.
namespace DevicePixels {

// How many whole device pixels a line `length` device pixels thick takes:
// the whole pixels it holds at any offset (1 at 125 %, 150 % and 175 %, 2 at
// 200 % for a 1-point line), never less than one.
int wholePixels(double length);

// `area`, in the painter's current coordinates, moved onto whole device
// pixels: each side wholePixels() of its device length, starting at the first
// pixel edge inside the area, so every line of one thickness has one width
// and stays inside the pixels it alone covers. Unchanged under a rotating
// transform.
QRectF snapped(const QPainter& painter, const QRectF& area);

} // namespace DevicePixels

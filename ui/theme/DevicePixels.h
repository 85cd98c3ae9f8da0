#pragma once

#include <QRectF>

class QPainter;

// Thin lines on the device's pixel grid. At 125 % a 1-point rule at y = 53
// would cover device rows 66.25 to 67.5 and blend, fainter, into two rows,
// differently from one row of a list to the next.
namespace DevicePixels {

// `area`, in the painter's current coordinates, moved onto whole device
// pixels: each side as many device pixels as it is long, rounded, never less
// than one, starting at the nearest pixel edge but not past the last pixel
// the area reaches into. Unchanged under a rotating transform.
QRectF snapped(const QPainter& painter, const QRectF& area);

} // namespace DevicePixels

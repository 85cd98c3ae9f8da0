#pragma once

#include <QColor>
#include <QImage>

#include <functional>

class QPainter;
class QWidget;

// Offscreen rendering for colour probes. Images carry their device pixel
// ratio; probes take logical (point) coordinates.
namespace Rendering {

inline const QColor background{0x0A, 0x0A, 0x0B};

QImage paint(QSize logicalSize, double devicePixelRatio, const std::function<void(QPainter&)>& draw);
QImage widget(QWidget& widget, double devicePixelRatio);
// Colour of the device pixel under logical point (x, y).
QColor at(const QImage& image, double x, double y);
// Number of device pixels of exactly `color` (alpha ignored).
int count(const QImage& image, const QColor& color);
// The colour of the strongest ink over `ground`: the pixel furthest from it.
// Hinted text has fully covered pixels, so this is the text's own colour.
QColor inkColour(const QImage& image, const QColor& ground = background);
// The strongest ink over `ground` is `color`, give or take rounding.
bool inkIs(const QImage& image, const QColor& color, const QColor& ground = background);
// `over` with `color` blended on top, as the painter does.
QColor blend(const QColor& over, const QColor& color);
// True when the channels differ by at most `tolerance` (out of 255).
bool near(const QColor& a, const QColor& b, int tolerance = 2);

} // namespace Rendering

#pragma once

#include <QColor>

#include <cstdint>

// The one dark theme. Every colour the window draws is one of these, at most
// with an opacity applied where it is used.
namespace Palette {

// sRGB colour from the low 24 bits of `hex` (0xRRGGBB); higher bits are ignored.
QColor hex(std::uint32_t hex, double alpha = 1.0);

const QColor& bg(); // window background
const QColor& panel();
const QColor& raised(); // unlit chips and meter bars
const QColor& seg();    // plain wheel segment
const QColor& line();   // hairline separators; the only translucent colour
const QColor& text();
const QColor& muted(); // default caption and button colour
const QColor& faint();
const QColor& accent();
const QColor& onAccent(); // text drawn on accent fills

// `color` with its opacity multiplied by `opacity`.
QColor withOpacity(const QColor& color, double opacity);

} // namespace Palette

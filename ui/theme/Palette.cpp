/*
 * Turns 24-bit hex values into the theme's shared colours, handed out by const reference, while
 * withOpacity() works on a copy and so leaves the shared colour as it is.
 */
#include "ui/theme/Palette.h"

namespace Palette {

QColor hex(std::uint32_t hex, double alpha)
{
    QColor c;
    // Each channel is shifted down, masked to 0-255 and scaled to 0-1: for 0x7C7E84 red is 0x7C,
    // so 124 / 255, about 0.486.
    c.setRgbF(static_cast<float>(((hex >> 16) & 0xFF) / 255.0),
              static_cast<float>(((hex >> 8) & 0xFF) / 255.0),
              static_cast<float>((hex & 0xFF) / 255.0),
              static_cast<float>(alpha));
    return c;
}

// Function-local statics: built once on first use, read-only afterwards.
const QColor& bg()
{
    static const QColor c = hex(0x0A0A0B);
    return c;
}
const QColor& panel()
{
    static const QColor c = hex(0x111113);
    return c;
}
const QColor& raised()
{
    static const QColor c = hex(0x1B1B1E);
    return c;
}
const QColor& seg()
{
    static const QColor c = hex(0x19191C);
    return c;
}
const QColor& line()
{
    static const QColor c = hex(0xFFFFFF, 0.07);
    return c;
}
const QColor& text()
{
    static const QColor c = hex(0xECEBE7);
    return c;
}
const QColor& muted()
{
    static const QColor c = hex(0x7C7E84);
    return c;
}
const QColor& faint()
{
    static const QColor c = hex(0x45464B);
    return c;
}
const QColor& accent()
{
    static const QColor c = hex(0xA6F2CF);
    return c;
}
const QColor& onAccent()
{
    static const QColor c = hex(0x0A0A0B);
    return c;
}

QColor withOpacity(const QColor& color, double opacity)
{
    QColor c = color;
    // Multiplies instead of replacing: line() at 0.07 with an opacity of 0.5 ends at about 0.035.
    c.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return c;
}

} // namespace Palette

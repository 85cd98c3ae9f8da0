/*
 * Turns a time in seconds into a fraction of a turn and draws the arc at that rotation, keeping no
 * state between frames.
 */
#include "ui/views/list/Spinner.h"

#include "ui/theme/Palette.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace Spinner {

double turn(double t)
{
    const double phase = std::fmod(t, turnSeconds) / turnSeconds;
    // The remainder keeps the sign of `t`: -0.2 s gives -0.25, which becomes 0.75.
    return phase < 0 ? phase + 1.0 : phase;
}

void draw(QPainter& painter, const QRectF& frame, double turn)
{
    QPen pen(Palette::accent(), lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The toolkit counts angles anticlockwise in sixteenths of a degree.
    const int start = -int(std::lround(turn * 360.0 * 16.0));
    // Negative sweeps clockwise; 0.72 × 360 × 16 = 4147.2 rounds to 4147.
    const int span = -int(std::lround(arcFraction * 360.0 * 16.0));
    painter.drawArc(frame, start, span);
    painter.restore();
}

} // namespace Spinner

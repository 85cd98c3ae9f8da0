#pragma once

class QPainter;
class QRectF;

// The analysing indicator of a list row: 72 % of a circle's outline, from its
// rightmost point clockwise, turning clockwise once every 0.8 s.
namespace Spinner {

constexpr double lineWidth = 1.6;
constexpr double arcFraction = 0.72;
constexpr double turnSeconds = 0.8;

// How far the spinner has turned at `t` seconds, 0 <= turn < 1.
double turn(double t);
// Draws the arc in the circle that fills `frame`, rotated by `turn` of a full turn.
void draw(QPainter& painter, const QRectF& frame, double turn);

} // namespace Spinner

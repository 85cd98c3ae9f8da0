/*
 * Lays out and paints the logo as two runs of letters with a ring between them. layout() derives
 * the positions from the font's own advances, and both sizeHint() and the static draw() go through
 * it, so the widget's fixed size and the painted picture agree. The ring takes its measures from
 * the square that layout() gives it. The constructor replaces invalid colours with palette ones;
 * draw() uses the colours as passed.
 */
#include "ui/theme/Wordmark.h"

#include "ui/theme/Fonts.h"
#include "ui/theme/Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

const QString Wordmark::leadingLetters = QStringLiteral("Z");
const QString Wordmark::trailingLetters = QStringLiteral("VRA");

namespace {

constexpr double spacingPerSize = 0.04;    // between neighbouring items
constexpr double ringPerSize = 0.8;        // side of the ring's square
constexpr double ringMarginPerSize = 0.03; // extra space left and right of the ring
constexpr int segments = 12;
constexpr double segmentHalfArc = 11.0; // degrees: 22° of arc, 8° of gap
constexpr int litSegment = 1;           // one o'clock

// A point at `radius` and `degrees` from the centre, angles growing clockwise
// on screen from the positive x axis.
QPointF polar(const QPointF& centre, double radius, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

} // namespace

double Wordmark::Ring::strokeWidth(const QRectF& area)
{
    return 0.46 * std::min(area.width(), area.height()) / 2.0;
}

void Wordmark::Ring::draw(QPainter& painter, const QRectF& area) const
{
    const QPointF centre = area.center();
    const double outer = std::min(area.width(), area.height()) / 2.0;
    const double stroke = strokeWidth(area);
    // A pen paints half its width on either side of the path, so the path runs half a stroke
    // inside the outer radius. At size 20 the ring's square is 16, outer is 8, stroke 3.68 and
    // radius 6.16.
    const double radius = outer - stroke / 2.0;
    const QRectF circle(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < segments; ++i) {
        // Segment 0 is centred at -90 degrees, the top, and each step adds 30 degrees clockwise,
        // which puts segment 1 at -60, one o'clock.
        const double mid = i * 30.0 - 90.0;
        QPainterPath arc;
        // Starts the path at the arc's first point; otherwise arcTo() would add a straight line to
        // it from the origin.
        arc.moveTo(polar(centre, radius, mid - segmentHalfArc));
        // Qt's arc angles grow counter-clockwise, ours clockwise.
        arc.arcTo(circle, -(mid - segmentHalfArc), -2 * segmentHalfArc);
        // Flat caps stop at the arc's ends; round or square ones would reach into the gaps.
        painter.setPen(QPen(i == litSegment ? accent : color, stroke, Qt::SolidLine, Qt::FlatCap));
        painter.drawPath(arc);
    }
    painter.restore();
}

Wordmark::Wordmark(double size, const QColor& color, const QColor& accent, QWidget* parent)
    : QWidget(parent),
      m_size(size),
      m_color(color.isValid() ? color : Palette::text()),
      m_accent(accent.isValid() ? accent : Palette::accent())
{
    setFixedSize(sizeHint());
}

DisplayFont Wordmark::letterFont(double size)
{
    return Fonts::archivo(size, 900, 125);
}

Wordmark::Layout Wordmark::layout(double size)
{
    const DisplayFont font = letterFont(size);
    const double spacing = spacingPerSize * size;
    const double ringSide = ringPerSize * size;
    const double ringMargin = ringMarginPerSize * size;
    const double textHeight = font.lineHeight();
    // The taller of text and ring sets the height, and the other is centred in it.
    const double height = std::max(textHeight, ringSide);
    const double textTop = (height - textHeight) / 2.0;

    Layout l;
    l.leadingBaseline = QPointF(0, textTop + font.ascent());
    // At size 20 spacing is 0.8 and ringMargin 0.6, so the ring starts 1.4 after the first run's
    // advance and the second run 1.4 after the ring.
    double x = font.advance(leadingLetters) + spacing + ringMargin;
    l.ring = QRectF(x, (height - ringSide) / 2.0, ringSide, ringSide);
    x += ringSide + ringMargin + spacing;
    l.trailingBaseline = QPointF(x, textTop + font.ascent());
    x += font.advance(trailingLetters);
    l.size = QSizeF(x, height);
    return l;
}

void Wordmark::draw(QPainter& painter, const QPointF& topLeft, double size, const QColor& color,
                    const QColor& accent)
{
    const Layout l = layout(size);
    const DisplayFont font = letterFont(size);
    font.draw(painter, topLeft + l.leadingBaseline, leadingLetters, color);
    Ring{color, accent}.draw(painter, l.ring.translated(topLeft));
    font.draw(painter, topLeft + l.trailingBaseline, trailingLetters, color);
}

QSize Wordmark::sizeHint() const
{
    const QSizeF s = layout(m_size).size;
    // Rounded up, so that a fraction of a point at the right or bottom is not cut off.
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void Wordmark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, QPointF(0, 0), m_size, m_color, m_accent);
}

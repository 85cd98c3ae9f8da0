/*
 * Shows a confidence value as lit and unlit bars. level() turns the value into a count that both
 * the painting and the accessible name use, so the two agree; setValue() refreshes both.
 */
#include "ui/views/detail/Confidence.h"

#include "ui/theme/AccessibleText.h"
#include "ui/theme/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int bars = 4;
constexpr double barWidth = 3.0;
constexpr double barGap = 2.0;
constexpr double meterHeight = 12.0;
constexpr double cornerRadius = 1.0;
} // namespace

Confidence::Confidence(double value, QWidget* parent) : QWidget(parent), m_value(value)
{
    setFixedSize(sizeHint());
    setToolTip(tr("Key confidence"));
    updateAccessibleName();
}

void Confidence::setValue(double value)
{
    m_value = value;
    updateAccessibleName();
    update();
}

void Confidence::updateAccessibleName()
{
    AccessibleText::setName(*this, tr("Key confidence: %1 of 4").arg(level(m_value)));
}

// The limits themselves fall to the lower step: 0.62 gives three bars, 0.5 also three, 0.34 one.
int Confidence::level(double value)
{
    // Written so that NaN, failing every comparison, gives one bar.
    if (value > 0.62)
        return 4;
    if (value > 0.48)
        return 3;
    if (value > 0.34)
        return 2;
    return 1;
}

// Bar 0 is 6 tall at y 3; bar 3 is 12 tall at x 15 and y 0, ending at 18, the meter's full width.
QRectF Confidence::barRect(int i)
{
    const double height = 6.0 + 2.0 * i;
    return {i * (barWidth + barGap), (meterHeight - height) / 2.0, barWidth, height};
}

void Confidence::draw(QPainter& painter, const QPointF& topLeft, double value)
{
    const int lit = level(value);
    // Callers may pass a painter in use, so its state is put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < bars; ++i) {
        QPainterPath bar;
        bar.addRoundedRect(barRect(i).translated(topLeft), cornerRadius, cornerRadius);
        painter.fillPath(bar, i < lit ? Palette::accent() : Palette::raised());
    }
    painter.restore();
}

void Confidence::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, QPointF(0, 0), m_value);
}

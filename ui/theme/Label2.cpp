/*
 * Draws a caption and measures it through the same font() and displayText(), so the size hint and
 * the painted text agree. sizeHint() and paintEvent() only pass the stored text, colour and size
 * to the static measure() and draw(), which work without a widget.
 */
#include "ui/theme/Label2.h"

#include "ui/theme/Fonts.h"
#include "ui/theme/Palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
// At the default size of 10 this puts 1.6 points after each character.
constexpr double trackingPerPoint = 0.16;
}

Label2::Label2(const QString& text, QWidget* parent) : Label2(text, Palette::muted(), 10.0, parent) {}

Label2::Label2(const QString& text, const QColor& color, double size, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color), m_size(size)
{
    // Layouts neither stretch nor squeeze the caption, so a changed size hint has to reach them
    // through updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Label2::setText(const QString& text)
{
    if (text == m_text)
        return;
    // Taken before m_text changes, because sizeHint() measures the stored text.
    const QSize before = sizeHint();
    m_text = text;
    // A counter that keeps its width (digits of a monospaced face) lays out
    // nothing again: a new size hint makes every layout up to the window redo.
    if (sizeHint() != before)
        updateGeometry();
    update();
}

void Label2::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QString Label2::displayText(const QString& text)
{
    // The result can be longer than the input, as ß becomes SS, so widths must be measured on this
    // text and not on the original.
    return text.toUpper();
}

QFont Label2::trackedFont(double size, Fonts::MonoCut cut, double tracking)
{
    QFont f = Fonts::mono(size, cut);
    f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return f;
}

QFont Label2::font(double size)
{
    return trackedFont(size, Fonts::MonoCut::regular, size * trackingPerPoint);
}

QSizeF Label2::measure(const QString& text, double size)
{
    const QFontMetricsF metrics(font(size));
    return {metrics.horizontalAdvance(displayText(text)), metrics.height()};
}

void Label2::draw(QPainter& painter, const QPointF& topLeft, const QString& text, const QColor& color,
                  double size)
{
    const QFont f = font(size);
    painter.save();
    painter.setFont(f);
    painter.setPen(color);
    // drawText() takes the baseline; adding the ascent brings the top of the text box to topLeft.
    painter.drawText(topLeft + QPointF(0, QFontMetricsF(f).ascent()), displayText(text));
    painter.restore();
}

QSize Label2::sizeHint() const
{
    const QSizeF s = measure(m_text, m_size);
    // Rounded up, so that a width of 52.3 gets 53 pixels and the last one is not cut off.
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void Label2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, QPointF(0, 0), m_text, m_color, m_size);
}

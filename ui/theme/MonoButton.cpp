/*
 * Draws a text button on top of HoverButton, whose hover flag picks the title's colour. The title
 * is kept as the QAbstractButton text, and sizeHint() and paintEvent() both go through titleFont()
 * and Label2::displayText(), so what is measured is what is drawn.
 */
#include "ui/theme/MonoButton.h"

#include "ui/theme/FocusRing.h"
#include "ui/theme/Label2.h"
#include "ui/theme/Palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr double titleSize = 10.5;
constexpr double tracking = 1.6;
constexpr double paddingX = 10.0;
constexpr double paddingY = 6.0;

QFont titleFont()
{
    return Label2::trackedFont(titleSize, Fonts::MonoCut::regular, tracking);
}
} // namespace

MonoButton::MonoButton(const QString& title, const QColor& color, std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), m_color(color.isValid() ? color : Palette::muted())
{
    setText(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The padding keeps the text clear of a focus ring on the button's edge.
    FocusRing::setGap(*this, 0);
}

void MonoButton::setTitle(const QString& title)
{
    if (title == text())
        return;
    setText(title);
    updateGeometry();
}

void MonoButton::setColor(const QColor& color)
{
    m_color = color.isValid() ? color : Palette::muted();
    update();
}

QColor MonoButton::currentColor() const
{
    // Hover wins over the button's own colour, which stays in m_color and returns when the pointer
    // leaves.
    return isHovered() ? Palette::accent() : m_color;
}

QSize MonoButton::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    // A title 60.4 wide gives 80.4 with its padding and is rounded up to 81 below.
    const double w = metrics.horizontalAdvance(Label2::displayText(text())) + 2 * paddingX;
    const double h = metrics.height() + 2 * paddingY;
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void MonoButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Has to come before the text is drawn, as opacity applies only to what the painter draws
    // afterwards.
    if (isDown())
        painter.setOpacity(pressedOpacity);
    const QFont f = titleFont();
    painter.setFont(f);
    painter.setPen(currentColor());
    const QFontMetricsF metrics(f);
    // The text is centred in the actual height, so a button made taller than its hint keeps the
    // title in the middle, while the left padding stays fixed.
    const double top = (height() - metrics.height()) / 2.0;
    painter.drawText(QPointF(paddingX, top + metrics.ascent()), Label2::displayText(text()));
}

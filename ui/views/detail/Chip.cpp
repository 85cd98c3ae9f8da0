/*
 * Draws a small button whose look follows m_on and the pointer. setOn() keeps that flag and the
 * button's checked state equal, while a click just runs the action handed to HoverButton.
 */
#include "ui/views/detail/Chip.h"

#include "ui/theme/FocusRing.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double cornerRadius = 5.0;
} // namespace

Chip::Chip(const QString& title, std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent)
{
    setText(title);
    setFixedSize(sizeHint());
    // Close around the filled box: the other chip sits 6 points away.
    FocusRing::setGap(*this, 2);
    // Needed before setOn(): Qt ignores setChecked() on a button that isn't checkable.
    setCheckable(true);
}

void Chip::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    setChecked(on);
    update();
}

QColor Chip::fillColor() const
{
    return m_on ? Palette::accent() : Palette::raised();
}

QColor Chip::titleColor() const
{
    if (m_on)
        return Palette::onAccent();
    return isHovered() ? Palette::accent() : Palette::muted();
}

void Chip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (isDown())
        painter.setOpacity(pressedOpacity);
    // The same size as sizeHint(), to which the constructor fixes the widget; change both
    // together.
    const QRectF box(0, 0, 30, 20);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(shape, fillColor());
    painter.setFont(Fonts::mono(10.5, Fonts::MonoCut::medium));
    painter.setPen(titleColor());
    painter.drawText(box, Qt::AlignCenter, text());
}

/*
 * Paints a small two-state button and runs a stored action on a click; the click itself leaves the
 * lit state alone, which changes through setOn(), and the colours follow from that state and the
 * hover flag.
 */
#include "Chip.h"

#include "Fonts.h"
#include "Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double cornerRadius = 5.0;
constexpr double pressedOpacity = 0.6;
} // namespace

Chip::Chip(const QString& title, bool on, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_on(on), m_action(std::move(action))
{
    setText(title);
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // m_action is read at click time, so one given later through setAction() takes effect; an
        // empty one is skipped.
        if (m_action)
            m_action();
    });
}

void Chip::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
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
    return m_hover ? Palette::accent() : Palette::muted();
}

void Chip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Set before anything is drawn, so that box and title dim together.
    if (isDown())
        painter.setOpacity(pressedOpacity);
    const QRectF box(0, 0, 30, 20);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(shape, fillColor());
    painter.setFont(Fonts::mono(10.5, true));
    painter.setPen(titleColor());
    painter.drawText(box, Qt::AlignCenter, text());
}

void Chip::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void Chip::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void Chip::hideEvent(QHideEvent* event)
{
    // A chip hidden under the pointer could otherwise come back still marked as hovered if no
    // leave event reached it.
    m_hover = false;
    QAbstractButton::hideEvent(event);
}

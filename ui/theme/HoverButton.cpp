#include "ui/theme/HoverButton.h"

#include <QCursor>
#include <QKeyEvent>

HoverButton::HoverButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_action(std::move(action))
{
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // The action is looked up at click time, so setAction() takes effect from the next click and
    // an empty action does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

void HoverButton::followPointer()
{
    // A pointer that left the window is over none of its buttons, wherever
    // the platform last saw it: Wayland tells a client nothing of the pointer
    // outside its surfaces, so QCursor::pos() keeps the last place inside
    // (the minimise control, for a window that comes back from minimised).
    const bool over = isVisible() && window()->underMouse() && rect().contains(mapFromGlobal(QCursor::pos()));
    if (over == m_hover)
        return;
    m_hover = over;
    update();
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void HoverButton::hideEvent(QHideEvent* event)
{
    m_hover = false;
    QAbstractButton::hideEvent(event);
}

void HoverButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

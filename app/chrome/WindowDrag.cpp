/*
 * Turns mouse events on the bar into moves of the window. A press records where the pointer and
 * the window were, a move past the drag distance starts the drag, and a release ends it. The
 * window system is asked first; if it declines, later moves place the window from the recorded
 * start.
 */
#include "app/chrome/WindowDrag.h"

#include "app/chrome/WindowControls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

WindowDrag::WindowDrag(QWidget* bar, QWidget* window) : QObject(bar), m_window(window)
{
    bar->installEventFilter(this);
}

bool WindowDrag::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return press(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseMove:
        return move(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        m_following = false;
        return false;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        // Pointer travel before the second release then moves nothing, since move() needs this
        // flag.
        m_pressed = false;
        WindowControls::toggleMaximised(m_window);
        return true;
    default:
        return false;
    }
}

bool WindowDrag::press(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    m_pressed = true;
    m_following = false;
    m_pressGlobal = event.globalPosition().toPoint();
    m_windowStart = m_window->pos();
    return true;
}

bool WindowDrag::move(const QMouseEvent& event)
{
    if (!m_pressed || !(event.buttons() & Qt::LeftButton))
        return false;
    const QPoint travelled = event.globalPosition().toPoint() - m_pressGlobal;
    if (m_following) {
        // Counted from the press, not from the last event: a window at (100, 100) with the pointer
        // 30 right and 20 down goes to (130, 120), and no error builds up.
        m_window->move(m_windowStart + travelled);
        return true;
    }
    if (travelled.manhattanLength() < QApplication::startDragDistance())
        return true;
    QWindow* handle = m_window->windowHandle();
    if (handle && handle->startSystemMove()) {
        // The window system owns the pointer until the button goes up.
        m_pressed = false;
    } else if (!(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // While maximised or full screen this is not reached, and m_pressed stays set, so the next
        // move past the distance asks the system again.
        m_following = true;
        m_window->move(m_windowStart + travelled);
    }
    return true;
}

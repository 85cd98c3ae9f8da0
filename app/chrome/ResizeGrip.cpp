/*
 * Tells a click on a window's edge from a drag, and resizes only for the drag. A press merely
 * records where it happened; the first move beyond the drag distance starts the resize, done by
 * the window system or, if it declines, by following the pointer. A release before that is passed
 * as a click to the widget under the grip. m_resizing and m_following are set only within a
 * gesture that m_pressed has opened.
 */
#include "app/chrome/ResizeGrip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace {

Qt::CursorShape shapeFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

ResizeGrip::ResizeGrip(Qt::Edges edges, QWidget* window) : QWidget(window), m_edges(edges), m_window(window)
{
    setCursor(shapeFor(edges));
}

QRect ResizeGrip::resized(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum)
{
    int left = start.left();
    int top = start.top();
    int right = start.right();
    int bottom = start.bottom();
    if (edges & Qt::LeftEdge)
        left = std::min(left + delta.x(), right + 1 - minimum.width());
    // The floor keeps the left edge fixed. With left 50, right 349 and a minimum width of 200 it
    // is 249, so a delta of -150 gives 199, raised to 249.
    if (edges & Qt::RightEdge)
        right = std::max(right + delta.x(), left - 1 + minimum.width());
    if (edges & Qt::TopEdge)
        top = std::min(top + delta.y(), bottom + 1 - minimum.height());
    if (edges & Qt::BottomEdge)
        bottom = std::max(bottom + delta.y(), top - 1 + minimum.height());
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void ResizeGrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    // Cleared at each press, since the release that ends a system resize may not reach this
    // widget.
    m_resizing = false;
    m_following = false;
    m_pressGlobal = event->globalPosition().toPoint();
    m_startGeometry = m_window->geometry();
}

void ResizeGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
    if (!m_resizing) {
        // The length is |x| + |y|: with a drag distance of 10, a move of (6, 3) may still become a
        // click, while (6, 4) starts the resize.
        if (delta.manhattanLength() < QApplication::startDragDistance())
            return;
        // Set whatever the system answers, so it is asked once per gesture.
        m_resizing = true;
        QWindow* handle = m_window->windowHandle();
        m_following = !(handle && handle->startSystemResize(m_edges));
    }
    // The delta still counts from the press, so the edge catches up with the distance spent on the
    // threshold.
    if (m_following)
        m_window->setGeometry(resized(m_startGeometry, m_edges, delta, m_window->minimumSize()));
}

void ResizeGrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = m_pressed && !m_resizing;
    // The flags are cleared before the click goes out, because its handler may run any code, even
    // close the window. Nothing here touches the members afterwards.
    m_pressed = m_resizing = m_following = false;
    if (click)
        passClick(*event);
}

void ResizeGrip::passClick(const QMouseEvent& release)
{
    const QPoint inWindow = mapTo(m_window, release.position().toPoint());
    // Grips skipped, the widget the pointer would reach without them.
    QList<ResizeGrip*> grips = m_window->findChildren<ResizeGrip*>(Qt::FindDirectChildrenOnly);
    // childAt() passes over widgets with this attribute. Every grip gets it, not just this one, as
    // strips and corner squares may overlap.
    for (ResizeGrip* grip : std::as_const(grips))
        grip->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget* below = m_window->childAt(inWindow);
    for (ResizeGrip* grip : std::as_const(grips))
        grip->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // No child lies there, so the window itself takes the click.
    if (!below)
        below = m_window;
    const QPointF local = below->mapFrom(m_window, inWindow);
    // Sent through the application, so an ignored press reaches the parents.
    QMouseEvent press(QEvent::MouseButtonPress, local, release.scenePosition(), release.globalPosition(),
                      Qt::LeftButton, Qt::LeftButton, release.modifiers());
    // Becomes null if handling the press deletes the widget, in which case there is nothing left
    // to release.
    const QPointer<QWidget> target(below);
    QApplication::sendEvent(below, &press);
    if (!target)
        return;
    // The button names what changed, and the empty set says none is down any more. Both events use
    // the release position, so the widget sees a click without movement.
    QMouseEvent up(QEvent::MouseButtonRelease, local, release.scenePosition(), release.globalPosition(),
                   Qt::LeftButton, Qt::NoButton, release.modifiers());
    QApplication::sendEvent(below, &up);
}

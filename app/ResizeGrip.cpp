/*
 * Resizes a window from a press on one of its edges or corners. The press first offers the job to
 * the window system; if that accepts, m_following stays false and later moves are ignored.
 * Otherwise the press stores the pointer and the geometry, and each move works from those two, so
 * clamping at the minimum never builds up an offset.
 */
#include "ResizeGrip.h"

#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace {

Qt::CursorShape shapeFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    // Top left and bottom right share one diagonal, the other two corners the opposite one.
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
    // QRect's right() is left + width - 1, hence the 1 in each limit. With left 100, right 499 and
    // a minimum width of 300, left may reach 200: a delta of 150 gives 250, cut back to 200.
    if (edges & Qt::LeftEdge)
        left = std::min(left + delta.x(), right + 1 - minimum.width());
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
    QWindow* handle = m_window->windowHandle();
    if (handle && handle->startSystemResize(m_edges))
        return;
    m_following = true;
    // Global, because the grip moves with the window and its local coordinates would shift during
    // the drag.
    m_pressGlobal = event->globalPosition().toPoint();
    m_startGeometry = m_window->geometry();
}

void ResizeGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_following)
        return;
    const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
    m_window->setGeometry(resized(m_startGeometry, m_edges, delta, m_window->minimumSize()));
}

void ResizeGrip::mouseReleaseEvent(QMouseEvent*)
{
    m_following = false;
}

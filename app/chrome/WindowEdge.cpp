/*
 * Keeps a mouse-transparent overlay the size of the window and paints its four border lines. The
 * window's resize and state events lead to follow(), which refits, shows or hides, and raises the
 * overlay. Painting works in device pixels, so that the lines stay sharp at fractional scales.
 */
#include "app/chrome/WindowEdge.h"

#include "ui/theme/DevicePixels.h"
#include "ui/theme/Palette.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

WindowEdge::WindowEdge(QWidget* window) : QWidget(window), m_window(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_window->installEventFilter(this);
    follow();
}

WindowEdge::Lines WindowEdge::lines(QSize deviceSize, double scale)
{
    // With a thickness of 2 on 800 by 600 pixels, the sides start at y = 2 and are 596 high, so no
    // pixel is painted twice.
    const int t = DevicePixels::wholePixels(scale);
    const int w = deviceSize.width();
    const int h = deviceSize.height();
    // The sides cover the corners the top and bottom leave.
    return {QRect(0, 0, w, t), QRect(0, h - t, w, t), QRect(0, t, t, h - 2 * t), QRect(w - t, t, t, h - 2 * t)};
}

bool WindowEdge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange))
        follow();
    return QWidget::eventFilter(watched, event);
}

void WindowEdge::follow()
{
    setGeometry(m_window->rect());
    setVisible(!(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)));
    // A child added to the window later lies above the edge until the next resize or state change.
    raise();
}

void WindowEdge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QTransform toDevice = painter.deviceTransform();
    const double scale = toDevice.m11() > 0 ? toDevice.m11() : 1.0;
    // The window's surface is its size in points times the scale, rounded.
    const QRectF device = toDevice.mapRect(QRectF(rect()));
    // At a scale of 1.5, a width of 101 points gives 151.5 and becomes 152 pixels.
    const QSize deviceSize(int(std::lround(device.width())), int(std::lround(device.height())));
    const Lines l = lines(deviceSize, scale);
    // Cancels the painter's scaling, so that one unit is one device pixel counted from the
    // widget's top left corner.
    painter.setWorldTransform(QTransform::fromTranslate(device.left(), device.top()) * toDevice.inverted());
    for (const QRect& line : {l.top, l.bottom, l.left, l.right})
        painter.fillRect(line, Palette::line());
}

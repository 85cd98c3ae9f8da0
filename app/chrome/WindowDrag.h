#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWidget;

// Makes a bar act as the window's title bar: dragging its empty area moves
// the window, a double-click there maximises or restores it. Clicks taken by
// the bar's buttons never reach it. The move is handed to the window system
// once the pointer has travelled the drag distance (so a double-click is not
// swallowed by a move); where the system cannot move windows the window
// follows the pointer itself.
class WindowDrag : public QObject {
    Q_OBJECT
public:
    WindowDrag(QWidget* bar, QWidget* window);

    bool isFollowingPointer() const { return m_following; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool press(const QMouseEvent& event);
    bool move(const QMouseEvent& event);

    QWidget* m_window;
    bool m_pressed = false;
    bool m_following = false;
    QPoint m_pressGlobal;
    QPoint m_windowStart;
};

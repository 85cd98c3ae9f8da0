#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

// An invisible strip along one edge or a square at one corner of a window
// without a frame: the pointer shows the resize shape over it, and a drag
// resizes the window from that edge or corner. The window system does the
// resizing where it can; otherwise the window follows the pointer itself,
// never below its minimum size. The strips lie over the window's content (a
// list's rows reach the left edge), so a click that does not drag goes to
// what lies under the grip.
class ResizeGrip : public QWidget {
    Q_OBJECT
public:
    ResizeGrip(Qt::Edges edges, QWidget* window);

    Qt::Edges edges() const { return m_edges; }

    // `start` resized by moving `edges` by `delta`, kept at least `minimum`
    // with the opposite edges fixed.
    static QRect resized(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void passClick(const QMouseEvent& release);

    Qt::Edges m_edges;
    QWidget* m_window;
    bool m_pressed = false;
    bool m_resizing = false;  // the drag went past the drag distance
    bool m_following = false; // the window follows the pointer itself
    QPoint m_pressGlobal;
    QRect m_startGeometry;
};

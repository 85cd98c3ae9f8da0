#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

// An invisible strip along one edge or a square at one corner of a window
// without a frame: the pointer shows the resize shape over it, and a drag
// resizes the window from that edge or corner. The window system does the
// resizing where it can; otherwise the window follows the pointer itself,
// never below its minimum size.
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
    Qt::Edges m_edges;
    QWidget* m_window;
    bool m_following = false;
    QPoint m_pressGlobal;
    QRect m_startGeometry;
};

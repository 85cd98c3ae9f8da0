#pragma once

#include <QScrollBar>

// A vertical scroll bar laid over the right edge of its scroll area instead
// of beside it, so the content keeps the area's whole width: a rounded
// handle, 4 points wide, in the faint colour (muted under the pointer and
// while dragged), on no track. Dragging the handle scrolls; a click beside
// it moves by a page.
class ScrollIndicator : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int thickness = 8; // the hit area
    static constexpr int inset = 2;     // handle to the edges of the hit area
    static constexpr int shortestHandle = 24;

    explicit ScrollIndicator(QWidget* parent = nullptr);

    // The handle's extent along a track `length` points long.
    struct Handle {
        int top;
        int length;
    };
    static Handle handle(int length, int minimum, int maximum, int pageStep, int value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Handle currentHandle() const;
    int valueAt(int handleTop) const;

    bool m_hover = false;
    bool m_dragging = false;
    int m_grabOffset = 0; // pointer to the handle's top while dragging
};

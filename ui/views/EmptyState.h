#pragma once

#include <QWidget>

class MonoButton;
class Store;
class TextLine;
class Wheel;

// The body of the window while the library is empty: the scanning wheel,
// "DROP AUDIO" (accent-coloured while the pointer is over the area), the
// accepted formats and an "or browse" button. The whole area is one button:
// a click anywhere in it opens the open dialog once.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    static constexpr int wheelSize = 300;

    explicit EmptyState(Store& store, QWidget* parent = nullptr);

    bool isHovered() const { return m_hover; }
    TextLine* dropText() const { return m_drop; }
    MonoButton* browseButton() const { return m_browse; }
    Wheel* wheel() const { return m_wheel; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHover(bool hover);

    Store& m_store;
    Wheel* m_wheel;
    TextLine* m_drop;
    MonoButton* m_browse;
    bool m_hover = false;
    bool m_pressed = false;
};

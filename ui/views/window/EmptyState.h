#pragma once

#include <QWidget>

class MonoButton;
class QVBoxLayout;
class Store;
class TextLine;
class Wheel;

// The body of the window while the library is empty: the scanning wheel,
// "DROP AUDIO" (accent-coloured while the pointer is over the area), the
// accepted formats and an "or browse" button. The whole area is one button:
// a click anywhere in it opens the open dialog once. On a screen too short
// for all of it (1366 × 768 pixels at 150 %), the wheel and the gaps shrink
// together, in their proportions, down to 60 %; the texts keep their size.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    static constexpr int wheelSize = 300;
    static constexpr int spacing = 34;
    // Kept above the wheel and below the button at the least.
    static constexpr int margin = 16;
    static constexpr double smallestScale = 0.6;

    // The share of their full sizes the wheel and the gaps take in a view
    // `height` points tall whose texts and button take `fixed`.
    static double scaleFor(int height, int fixed);

    QSize minimumSizeHint() const override { return {0, 0}; }

    explicit EmptyState(Store& store, QWidget* parent = nullptr);

    bool isHovered() const { return m_hover; }
    TextLine* dropText() const { return m_drop; }
    MonoButton* browseButton() const { return m_browse; }
    Wheel* wheel() const { return m_wheel; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHover(bool hover);

    Store& m_store;
    QVBoxLayout* m_column;
    QVBoxLayout* m_texts;
    Wheel* m_wheel;
    TextLine* m_drop;
    MonoButton* m_browse;
    bool m_hover = false;
    bool m_pressed = false;
};

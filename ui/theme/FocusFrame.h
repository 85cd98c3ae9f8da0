#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The ring that shows which control of a window has the keyboard focus,
// drawn outside the control with room to breathe (FocusRing::gap) so that it
// never crowds what the control shows (a tile's text starts at its very
// edge). It is a child of
// the window laid over the control, transparent to the pointer, and
// follows the focus to every widget of the window that Tab reaches, except
// item views, which show the focus on their row themselves. It shows once
// Tab or Shift+Tab has been pressed in the window, until the next click
// there: the control that gets the focus as the window opens shows no ring.
class FocusFrame : public QWidget {
    Q_OBJECT
public:
    // From the control's edge to the frame's: the ring's gap and the ring.
    static int marginFor(const QWidget& control);

    explicit FocusFrame(QWidget* window);

    // The control the ring surrounds; null when it shows none.
    QWidget* target() const { return m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* focused);
    void place();

    QWidget* m_window;
    bool m_byKeyboard = false;
    QPointer<QWidget> m_target;
    // The target and its parents up to the window: a move of any of them
    // moves the control.
    QList<QPointer<QWidget>> m_watched;
};

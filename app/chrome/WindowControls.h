#pragma once

#include "app/chrome/WindowButton.h"

#include <QWidget>

// Close, minimise and maximise, left to right, drawn by the window itself in
// the blank at the header's left. Fills the area it is placed in; the dots
// sit centred in it. The space around the dots belongs to the header, so a
// drag there still moves the window.
class WindowControls : public QWidget {
    Q_OBJECT
public:
    // `window` is the top-level widget the controls act on.
    explicit WindowControls(QWidget* window, QWidget* parent = nullptr);

    WindowButton* closeButton() const { return m_close; }
    WindowButton* minimiseButton() const { return m_minimise; }
    WindowButton* maximiseButton() const { return m_maximise; }

    // Between maximised (or full screen) and normal.
    static void toggleMaximised(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setGroupHovered(bool hovered);
    void followWindowState();
    // After the window moved, resized or changed state under a still pointer.
    void followPointer();

    QWidget* m_window;
    WindowButton* m_close;
    WindowButton* m_minimise;
    WindowButton* m_maximise;
};

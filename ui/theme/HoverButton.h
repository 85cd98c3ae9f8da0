#pragma once

#include <QAbstractButton>

#include <functional>

// A button its subclass draws, which knows whether the pointer is over it.
// A click (press and release inside) runs the action once. A button taken
// away under the pointer comes back unhovered.
//
// Tab reaches it (a click does not take the focus; the window's FocusFrame
// shows it has it), and Return or Enter then clicks it. Space stays the
// window's own key (play or stop), as every key of the window's table,
// except on a checkable button, which it toggles.
class HoverButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit HoverButton(std::function<void()> action = {}, QWidget* parent = nullptr);

    void setAction(std::function<void()> action) { m_action = std::move(action); }
    bool isHovered() const { return m_hover; }
    // Hover as the pointer lies now: a button whose window moved or resized
    // under a still pointer gets no leave event until the pointer moves; one
    // whose window the pointer has left is not hovered.
    void followPointer();

    // How opaque the whole button draws while it is held down.
    static constexpr double pressedOpacity = 0.6;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::function<void()> m_action;
    bool m_hover = false;
};

#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;
class Store;

// The window's keyboard control, seen before any widget gets the key:
//
//   Ctrl+C        copies "key bpm" of the selected track once it is analysed;
//                 otherwise the key goes on to the focused widget
//   Space         starts or stops the selected track's preview; on a
//                 focused choice (the tempo factor's chips) it goes on to
//                 the choice, which it toggles
//   Backspace,
//   Delete        remove the selected track
//   Up, Down      move the selection by one, and the keyboard focus to the
//                 list (the window's item view) when it is elsewhere
//
// Ctrl with Space, Backspace, Delete or an arrow goes on (to the menu
// shortcuts); Shift, Alt and Meta are not looked at. Keys of the table are
// consumed even when the store finds nothing to do. Nothing here fires
// while a text field has the focus, while another window (a dialog) or a
// popup menu is active.
class KeyHandler : public QObject {
    Q_OBJECT
public:
    // Installs itself on the application; `window` is the main window.
    KeyHandler(Store& store, QWidget* window);
    ~KeyHandler() override;

    // The table above for one key press; true when it consumed the key.
    bool handle(const QKeyEvent& event);

    // True when `widget` edits text (line edits, text edits, spin boxes,
    // editable combo boxes).
    static bool editsText(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mayHandle(const QWidget* receiver) const;
    bool copySelectedKeyAndTempo();
    bool togglesFocusedChoice();
    void focusList();

    Store& m_store;
    QWidget* m_window;
};

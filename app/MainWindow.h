#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QWidget>

class ContentView;
class FileMenu;
class ResizeGrip;
class Store;
class WindowControls;
class WindowDrag;

// The one window: "ZOVRA", 1040 × 680 at first (less on a smaller screen),
// centred on its screen, never smaller than 880 × 600, without the system's
// frame. The content reaches the top edge; the window
// draws its own close, minimise and maximise controls in the blank at the
// header's left, moves when the header's empty area is dragged, maximises on
// a double-click there and resizes from its edges and corners. Ctrl+Q
// closes it; the Menu key and Shift+F10 open the selected row's menu.
// Tab goes through the controls in reading order: the window's controls,
// the header's buttons, then the body. Until the first Tab nothing inside
// has the keyboard focus.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize initialSize{1040, 680};
    static constexpr QSize smallestSize{880, 600};
    // Width of the resize strips along the edges, and side of the corner squares.
    static constexpr int gripWidth = 5;
    static constexpr int cornerGrip = 12;

    explicit MainWindow(Store& store, QWidget* parent = nullptr);

    // Where the window first opens on a screen whose free area (without
    // panels and docks) is `available`: the initial size, shrunk to fit but
    // never below the smallest size, centred. Where even the smallest size
    // does not fit, the top left stays on the screen, so the controls and
    // the header can be reached.
    static QRect firstGeometry(const QRect& available);

    ContentView* content() const { return m_content; }
    WindowControls* controls() const { return m_controls; }
    FileMenu* menu() const { return m_menu; }
    const QList<ResizeGrip*>& grips() const { return m_grips; }

    // Shows the window restored from the dock and asks for the focus with
    // the activation token of a second launch that handed its files over
    // (empty when it had none).
    void bringToFront(const QByteArray& activationToken = {});

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeGrips();
    void setTabOrderAsRead();

    ContentView* m_content;
    WindowControls* m_controls;
    WindowDrag* m_drag;
    FileMenu* m_menu;
    QList<ResizeGrip*> m_grips;
};

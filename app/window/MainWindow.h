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
class WindowEdge;

// The one window: "ZOVRA", 1040 × 680 at first (less on a smaller screen),
// centred on its screen, never smaller than 880 × 600 (or than the screen's
// usable area, ScreenArea, where that is smaller), without the system's frame. The content reaches the top edge; the window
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

    // The smallest size on a screen whose free area (without panels and
    // docks) is `available`: 880 × 600, or that area where it is smaller
    // (1366 × 768 pixels at 150 % leave 911 × 512 points), so that the window
    // and its maximised state always fit the screen.
    static QSize smallestSizeOn(const QSize& available);
    // Where the window first opens on such a screen: the initial size,
    // shrunk to fit but never below smallestSizeOn(), centred.
    static QRect firstGeometry(const QRect& available);

    ContentView* content() const { return m_content; }
    WindowControls* controls() const { return m_controls; }
    FileMenu* menu() const { return m_menu; }
    WindowEdge* edge() const { return m_edge; }
    const QList<ResizeGrip*>& grips() const { return m_grips; }

    // Shows the window restored from the dock and asks for the focus with
    // the activation token of a second launch that handed its files over
    // (empty when it had none).
    void bringToFront(const QByteArray& activationToken = {});

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeGrips();
    void setTabOrderAsRead();
    // The smallest size for the screen the window is on, kept as that
    // screen's free area changes and when the window moves to another.
    void fitScreen();

    QMetaObject::Connection m_screenArea;

    ContentView* m_content;
    WindowControls* m_controls;
    WindowDrag* m_drag;
    FileMenu* m_menu;
    WindowEdge* m_edge = nullptr;
    QList<ResizeGrip*> m_grips;
};

#pragma once

#include <QList>
#include <QSize>
#include <QWidget>

class ContentView;
class FileMenu;
class ResizeGrip;
class Store;
class WindowControls;
class WindowDrag;

// The one window: "ZOVRA", 1040 × 680 at first, never smaller than 880 × 600,
// without the system's frame. The content reaches the top edge; the window
// draws its own close, minimise and maximise controls in the blank at the
// header's left, moves when the header's empty area is dragged, maximises on
// a double-click there and resizes from its edges and corners. Ctrl+Q
// closes it; the Menu key and Shift+F10 open the selected row's menu.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize initialSize{1040, 680};
    static constexpr QSize smallestSize{880, 600};
    // Width of the resize strips along the edges, and side of the corner squares.
    static constexpr int gripWidth = 5;
    static constexpr int cornerGrip = 12;

    explicit MainWindow(Store& store, QWidget* parent = nullptr);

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

    ContentView* m_content;
    WindowControls* m_controls;
    WindowDrag* m_drag;
    FileMenu* m_menu;
    QList<ResizeGrip*> m_grips;
};

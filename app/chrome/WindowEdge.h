#pragma once

#include <QWidget>

// The window's edge: a 1-point line in the line colour along its four sides,
// drawn over the content, so that the dark window stays apart from a dark
// desktop or another dark window behind it. It covers the whole window,
// takes no pointer events and shows only while the window is neither
// maximised nor full screen, where it has no edge to show.
class WindowEdge : public QWidget {
    Q_OBJECT
public:
    explicit WindowEdge(QWidget* window);

    // The four lines in device pixels for a window of `deviceSize` device
    // pixels: the outermost rows and columns, as many as a 1-point line
    // takes at `scale` (one at 100 % to 175 %, two at 200 %).
    struct Lines {
        QRect top, bottom, left, right;
    };
    static Lines lines(QSize deviceSize, double scale);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QWidget* m_window;
};

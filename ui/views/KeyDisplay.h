#pragma once

#include "notation/Key.h"
#include "ui/views/TextLine.h"

#include <QWidget>

#include <functional>

class Wheel;

// The 330-point square of an analysed track: the wheel with its key marked
// and, in its middle, the key name (shrinking down to half its size to fit
// 190 points) over the wheel code. A click on the name or code runs `copyKey`.
// Where the panel is short the square gets smaller, the key name and its
// width with it; the code keeps its size.
class KeyDisplay : public QWidget {
    Q_OBJECT
public:
    static constexpr int squareSize = 330;
    static constexpr int labelWidth = 190;
    static constexpr int labelSpacing = 2;
    // The inner ring's labels reach their 8-point minimum at a radius of
    // 8 / 0.062 = 129 points; a smaller wheel would crowd them.
    static constexpr int smallestSide = 259;

    KeyDisplay(const QString& keyName, const QString& code, Key key, std::function<void()> copyKey,
               QWidget* parent = nullptr);

    // Shows another key in place.
    void setKey(const QString& keyName, const QString& code, Key key);

    // The square's side, kept between smallestSide and squareSize.
    void setSide(int side);
    int side() const { return width(); }

    Wheel* wheel() const { return m_wheel; }
    TextLine* keyName() const { return m_name; }
    TextLine* code() const { return m_code; }
    // The clickable label block, centred in the square.
    QWidget* label() const { return m_label; }

private:
    DisplayFont m_nameFont; // at the full square's size
    Wheel* m_wheel;
    QWidget* m_label;
    TextLine* m_name;
    TextLine* m_code;
};

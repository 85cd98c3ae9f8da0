#pragma once

#include "notation/Key.h"
#include "ui/views/shared/TextLine.h"

#include <QWidget>

#include <functional>

class Wheel;

// The 330-point square of an analysed track: the wheel with its key marked
// and, in its middle, the key name (shrinking down to half its size to fit)
// over the wheel code. A click on the name or code runs `copyKey`. The name
// fits the hole inside the inner ring (142 points across in the full square),
// not a wider column: a three-character key (C#m) set 190 points wide would
// touch the ring. Where the panel is short the square gets smaller, the key
// name and its width with it; the code keeps its size.
class KeyDisplay : public QWidget {
    Q_OBJECT
public:
    static constexpr int squareSize = 330;
    static constexpr int labelSpacing = 2;
    // Half the full square, where a short screen leaves no more: the inner
    // ring's labels stay at their 8-point minimum below a radius of
    // 8 / 0.062 = 129 points and still fit their segments at 82.
    static constexpr int smallestSide = 165;

    KeyDisplay(const QString& keyName, const QString& code, Key key, std::function<void()> copyKey,
               QWidget* parent = nullptr);

    // Shows another key in place.
    void setKey(const QString& keyName, const QString& code, Key key);

    // The width the key name may take in the hole of radius `hole` when the
    // label block, centred on the hole, is `blockHeight` tall: the chord of
    // the hole at the top of the block, where the name's line starts.
    static int labelWidth(double hole, double blockHeight);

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

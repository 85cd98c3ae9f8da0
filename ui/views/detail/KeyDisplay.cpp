/*
 * Lays a label block over the middle of a key wheel and scales the two together. setKey() changes
 * the texts and the marked key, setSide() the geometry; the constructor runs both, so first use
 * and later updates share one path. The wheel's second ring gives the radius of the hole the label
 * must fit.
 */
#include "ui/views/detail/KeyDisplay.h"

#include "ui/theme/AccessibleText.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Palette.h"
#include "ui/views/detail/Wheel.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double minimumNameScale = 0.5;

// The name-and-code block: one click target over both lines.
class KeyLabel : public QWidget {
public:
    KeyLabel(std::function<void()> action, QWidget* parent) : QWidget(parent), m_action(std::move(action)) {}

protected:
    // Handling the press without the base class keeps the event accepted, so the release comes
    // here as well. Pressing another button before the release clears the flag and cancels the
    // click.
    void mousePressEvent(QMouseEvent* event) override { m_pressed = event->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Letting go outside the block cancels the click.
        const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        m_pressed = false;
        if (click && m_action)
            m_action();
    }

private:
    std::function<void()> m_action;
    bool m_pressed = false;
};

} // namespace

KeyDisplay::KeyDisplay(const QString& keyName, const QString& code, Key key, std::function<void()> copyKey,
                       QWidget* parent)
    : QWidget(parent),
      m_nameFont(Fonts::archivo(54, 900, 112)),
      m_wheel(new Wheel(key, Wheel::Motion::still, Wheel::Labels::shown, this)),
      m_label(new KeyLabel(std::move(copyKey), this)),
      m_name(new TextLine(keyName, m_nameFont, Palette::text(), m_label)),
      m_code(new TextLine(code, Fonts::mono(13, Fonts::MonoCut::medium), Palette::accent(), m_label))
{
    m_name->setMinimumScale(minimumNameScale);
    m_name->setAlignment(Qt::AlignCenter);
    m_code->setAlignment(Qt::AlignCenter);
    auto* lines = new QVBoxLayout(m_label);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(labelSpacing);
    lines->addWidget(m_name);
    lines->addWidget(m_code);

    m_label->setAccessibleDescription(QStringLiteral("Copies the key"));
    setKey(keyName, code, key);

    setSide(squareSize);
}

void KeyDisplay::setKey(const QString& keyName, const QString& code, Key key)
{
    m_wheel->setSelected(key);
    m_name->setText(keyName);
    m_code->setText(code);
    AccessibleText::setName(*m_wheel, QStringLiteral("Key wheel: %1 marked").arg(code));
    AccessibleText::setName(*m_label, QStringLiteral("%1, %2").arg(keyName, code));
}

// Works from the full-size font, so repeated resizing adds up no error: going from 330 to 165 and
// back scales by 0.5, then by 1. A side of 100 is raised to 165 first.
void KeyDisplay::setSide(int side)
{
    side = std::clamp(side, smallestSide, squareSize);
    if (side == width() && side == height())
        return;
    setFixedSize(side, side);
    m_wheel->setGeometry(rect());
    const double scale = double(side) / squareSize;
    // Set before the height is measured, as the name's size hint follows its font and the block's
    // width depends on that height.
    m_name->setDisplayFont(m_nameFont.scaled(scale));
    const int height = m_name->sizeHint().height() + labelSpacing + m_code->sizeHint().height();
    const double hole = Wheel::rings(QSizeF(side, side))[1].inner;
    const int width = labelWidth(hole, height);
    m_label->setGeometry((side - width) / 2, (side - height) / 2, width, height);
}

// Pythagoras on half the chord: a hole of radius 71 and a block 80 tall give 2 × √(5041 − 1600) ≈
// 117.3, so 117. Rounding down keeps the block inside the hole, and a block taller than the hole
// gets width 0 instead of the root of a negative number.
int KeyDisplay::labelWidth(double hole, double blockHeight)
{
    const double reach = blockHeight / 2.0;
    return int(std::floor(2.0 * std::sqrt(std::max(0.0, hole * hole - reach * reach))));
}

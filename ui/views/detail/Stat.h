#pragma once

#include "ui/theme/HoverButton.h"

// A labelled value tile: a caption (accent-coloured under the pointer), the
// value in the display face (one line, shrunk to 70 % at most, then elided),
// and a small sub line. It stretches to the width offered, its content at the
// left; a click anywhere in it runs the action once. Screen readers hear
// "label: value", and the sub line after a comma when it says anything.
class Stat : public HoverButton {
    Q_OBJECT
public:
    Stat(const QString& label, const QString& value, const QString& sub, std::function<void()> action = {},
         QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setValue(const QString& value);
    void setSub(const QString& sub);
    QString label() const { return m_label; }
    QString value() const { return m_value; }
    QString sub() const { return m_sub; }

    // Tops of the three lines, top to bottom, and the tile's height.
    struct Layout {
        double labelTop;
        double valueTop;
        double subTop;
        double height;
    };
    static Layout layout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibleName();

    QString m_label;
    QString m_value;
    QString m_sub;
};

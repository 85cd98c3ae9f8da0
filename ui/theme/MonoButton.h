#pragma once

#include "ui/theme/HoverButton.h"

#include <QColor>

// A text-only button: the title upper-cased in the regular monospaced face at
// 10.5 points with 1.6 points of tracking, 10 points of padding left and right
// and 6 above and below. The whole padded rectangle is the hit area. The title
// turns accent-coloured under the pointer and dims while pressed; there is no
// border or background. A click (press and release inside) emits clicked()
// and runs the action once; Tab reaches it as every HoverButton.
class MonoButton : public HoverButton {
    Q_OBJECT
public:
    explicit MonoButton(const QString& title, const QColor& color = {}, std::function<void()> action = {},
                        QWidget* parent = nullptr);

    QString title() const { return text(); }
    QColor color() const { return m_color; }
    void setTitle(const QString& title);
    void setColor(const QColor& color); // an invalid colour means Palette::muted()
    QColor currentColor() const;        // the title's colour now

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

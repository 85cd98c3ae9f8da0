#pragma once

#include "ui/theme/Fonts.h"

#include <QColor>
#include <QFont>
#include <QWidget>

// A caption in spaced capitals: the text upper-cased, set in the regular
// monospaced face with 0.16 × size points of tracking after each character.
// No padding, background or frame: the widget is exactly as large as its text.
class Label2 : public QWidget {
    Q_OBJECT
public:
    explicit Label2(const QString& text, QWidget* parent = nullptr);
    Label2(const QString& text, const QColor& color, double size = 10.0, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    double size() const { return m_size; }
    void setText(const QString& text);
    void setColor(const QColor& color);

    // The text as drawn: upper case, by the full Unicode mapping, whatever the locale.
    static QString displayText(const QString& text);
    // The monospaced face at `size` with `tracking` points after each character.
    static QFont trackedFont(double size, Fonts::MonoCut cut, double tracking);
    // The font of a caption of `size` points.
    static QFont font(double size);
    // Size of the caption box; draw() fills exactly this box from `topLeft`.
    static QSizeF measure(const QString& text, double size);
    static void draw(QPainter& painter, const QPointF& topLeft, const QString& text, const QColor& color,
                     double size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    double m_size = 10.0;
};

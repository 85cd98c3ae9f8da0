#pragma once

#include "ui/theme/DisplayFont.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

// One line of text in either the monospaced face (a QFont) or the display
// face (a DisplayFont), in one colour. It never wraps: when the width offered
// is too small it elides (at the end unless told otherwise) after shrinking
// display text down to its minimum scale. With an action it is clickable:
// press and release inside run the action once; without one, clicks pass to
// the widget below. A clickable line is also reached with Tab and runs its
// action on Return or Enter.
class TextLine : public QWidget {
    Q_OBJECT
public:
    TextLine(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
    TextLine(const QString& text, const DisplayFont& font, const QColor& color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    void setDisplayFont(const DisplayFont& font);
    // How a line too long for the widget is shortened.
    void setElideMode(Qt::TextElideMode mode);
    // Display text may shrink to this fraction of its size before it elides.
    void setMinimumScale(double scale);
    void setAlignment(Qt::Alignment alignment);
    void setAction(std::function<void()> action);
    bool isClickable() const { return bool(m_action); }
    // Runs the action, as a click would.
    void click();

    // The text and the font as drawn in a width of `width` points.
    QString shownText(double width) const;
    double shownScale(double width) const;

    double naturalWidth() const;
    double lineHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Fit {
        std::optional<DisplayFont> display; // absent for monospaced text
        QString text;
    };
    Fit fit(double width) const;

    QString m_text;
    QFont m_font;
    std::optional<DisplayFont> m_display;
    QColor m_color;
    Qt::TextElideMode m_elide = Qt::ElideRight;
    double m_minimumScale = 1.0;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<void()> m_action;
    bool m_pressed = false;
};

/*
 * Decides in fit() which text and font a width allows, and both painting and the shown-text
 * queries go through it, so they agree. Whether m_display holds a font chooses the face
 * throughout. Setters that alter the natural size ask the layout to measure again as well as
 * repaint. Mouse and keyboard handlers act only while an action is set.
 */
#include "ui/views/shared/TextLine.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TextLine::TextLine(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QWidget(parent), m_text(text), m_font(font), m_color(color)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TextLine::TextLine(const QString& text, const DisplayFont& font, const QColor& color, QWidget* parent)
    : QWidget(parent), m_text(text), m_display(font), m_color(color)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TextLine::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void TextLine::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TextLine::setDisplayFont(const DisplayFont& font)
{
    // On a line built with a QFont this switches it to the display face, as m_display then takes
    // precedence everywhere.
    m_display = font;
    updateGeometry();
    update();
}

void TextLine::setElideMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    updateGeometry();
    update();
}

void TextLine::setMinimumScale(double scale)
{
    m_minimumScale = scale;
    update();
}

void TextLine::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TextLine::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    // TabFocus leaves out focus by clicking. An empty action takes the line out of the Tab order
    // again.
    setFocusPolicy(m_action ? Qt::TabFocus : Qt::NoFocus);
}

void TextLine::click()
{
    if (m_action)
        m_action();
}

double TextLine::naturalWidth() const
{
    return m_display ? m_display->advance(m_text) : QFontMetricsF(m_font).horizontalAdvance(m_text);
}

double TextLine::lineHeight() const
{
    return m_display ? m_display->lineHeight() : QFontMetricsF(m_font).height();
}

TextLine::Fit TextLine::fit(double width) const
{
    if (!m_display)
        return {std::nullopt, QFontMetricsF(m_font).elidedText(m_text, m_elide, width)};
    // Once shrinking is allowed, m_elide plays no part for display text: fitted() is given only
    // the text, the width and the minimum scale.
    if (m_minimumScale < 1.0) {
        DisplayFont::Fitted fitted = m_display->fitted(m_text, width, m_minimumScale);
        return {fitted.font, fitted.text};
    }
    return {m_display, m_display->elided(m_text, width, m_elide)};
}

QString TextLine::shownText(double width) const
{
    return fit(width).text;
}

double TextLine::shownScale(double width) const
{
    const Fit f = fit(width);
    // A 24-point font fitted at 18 gives 0.75. Monospaced text never shrinks, so it reports 1.0.
    return f.display ? f.display->size() / m_display->size() : 1.0;
}

QSize TextLine::sizeHint() const
{
    // Rounded up, since a width cut from 80.2 to 80 would elide text that was given its full hint.
    return {int(std::ceil(naturalWidth())), int(std::ceil(lineHeight()))};
}

QSize TextLine::minimumSizeHint() const
{
    // Elided or shrunk text can take any width; the height stays one line.
    return {0, int(std::ceil(lineHeight()))};
}

void TextLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Fit f = fit(width());
    if (f.display) {
        f.display->draw(painter, QRectF(rect()), m_alignment, f.text, m_color);
        return;
    }
    painter.setFont(m_font);
    painter.setPen(m_color);
    painter.drawText(QRectF(rect()), int(m_alignment) | Qt::TextSingleLine, f.text);
}

void TextLine::keyPressEvent(QKeyEvent* event)
{
    if (m_action && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        m_action();
        return;
    }
    // The base class ignores the key, which lets it travel on to the parent widget.
    QWidget::keyPressEvent(event);
}

void TextLine::mousePressEvent(QMouseEvent* event)
{
    if (!m_action || event->button() != Qt::LeftButton) {
        // QWidget receives mouse events as accepted; ignoring this one hands it to the parent.
        event->ignore();
        return;
    }
    // Accepting the press makes Qt deliver the release here too, even when the pointer has left
    // the line.
    m_pressed = true;
}

void TextLine::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_action || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A press dragged outside before release runs nothing, and neither does a release without a
    // press here. The flag is cleared in both cases, before the action runs.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        m_action();
}

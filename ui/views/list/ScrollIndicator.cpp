/*
 * Converts between scroll values and handle positions, and paints and drags the handle with that
 * arithmetic. Painting and hit testing take the handle from the same calculation, so what is seen
 * is what can be grabbed. A drag starts on a left press inside the handle, maps each move back to
 * a value and ends when the left button is released.
 */
#include "ui/views/list/ScrollIndicator.h"

#include "ui/theme/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>

#include <algorithm>
#include <cmath>

namespace {

// Tells the scroll area to lay the bar over its viewport rather than
// narrowing the viewport for it.
class OverlayStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ScrollBar_Transient)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

ScrollIndicator::ScrollIndicator(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
{
    // A widget does not take ownership of a style set on it; making the bar its parent deletes the
    // two together.
    auto* style = new OverlayStyle;
    style->setParent(this);
    setStyle(style);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize ScrollIndicator::sizeHint() const
{
    return {thickness, QScrollBar::sizeHint().height()};
}

ScrollIndicator::Handle ScrollIndicator::handle(int length, int minimum, int maximum, int pageStep, int value)
{
    const int track = std::max(0, length - 2 * inset);
    const int range = std::max(0, maximum - minimum);
    // Nothing to scroll: the handle fills the track, and the division by the range below is never
    // reached.
    if (range == 0)
        return {inset, track};
    const double shown = double(pageStep) / (range + pageStep);
    // With length 104, range 0 to 300 and page 100, the track is 100 and a quarter of the content
    // shows, so the handle is 25 long; value 150 puts its top at 2 + 38 = 40. Long content stops
    // at the shortest handle, unless the track is shorter still.
    const int handleLength = std::min(track, std::max(shortestHandle, int(std::lround(track * shown))));
    const double progress = double(std::clamp(value, minimum, maximum) - minimum) / range;
    return {inset + int(std::lround((track - handleLength) * progress)), handleLength};
}

ScrollIndicator::Handle ScrollIndicator::currentHandle() const
{
    return handle(height(), minimum(), maximum(), pageStep(), value());
}

// The inverse of handle(), up to rounding to whole points. Positions beyond either end of the
// track are held to the minimum or maximum, and a handle with no room to travel gives the minimum.
int ScrollIndicator::valueAt(int handleTop) const
{
    const Handle h = currentHandle();
    const int travel = height() - 2 * inset - h.length;
    if (travel <= 0)
        return minimum();
    const double progress = std::clamp(double(handleTop - inset) / travel, 0.0, 1.0);
    return minimum() + int(std::lround(progress * (maximum() - minimum())));
}

void ScrollIndicator::paintEvent(QPaintEvent*)
{
    if (maximum() <= minimum())
        return;
    const Handle h = currentHandle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double handleWidth = thickness - 2.0 * inset;
    const QRectF area(width() - inset - handleWidth, h.top, handleWidth, h.length);
    QPainterPath shape;
    shape.addRoundedRect(area, handleWidth / 2.0, handleWidth / 2.0);
    painter.fillPath(shape, m_hover || m_dragging ? Palette::muted() : Palette::faint());
}

void ScrollIndicator::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int y = int(event->position().y());
    const Handle h = currentHandle();
    if (y >= h.top && y < h.top + h.length) {
        m_dragging = true;
        // Subtracted again on each move, so the handle keeps its place under the pointer and does
        // not jump its top there.
        m_grabOffset = y - h.top;
        setSliderDown(true);
        update();
    } else {
        triggerAction(y < h.top ? SliderPageStepSub : SliderPageStepAdd);
    }
    event->accept();
}

void ScrollIndicator::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    setValue(valueAt(int(event->position().y()) - m_grabOffset));
}

void ScrollIndicator::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    setSliderDown(false);
    update();
}

void ScrollIndicator::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QScrollBar::enterEvent(event);
}

void ScrollIndicator::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QScrollBar::leaveEvent(event);
}

#include "app/chrome/WindowButton.h"

#include "ui/theme/FocusRing.h"
#include "ui/theme/Palette.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double symbolStroke = 1.2;
constexpr double symbolHalf = 2.5; // half the symbol's extent, inside the 12-point dot
// An inactive window's dots: dimmer than the active ones, still plain on the background.
constexpr double inactiveOpacity = 0.7;

// The symbol's measures in whole device pixels, so its straight strokes are
// crisp: the stroke as many pixels wide as it is long, rounded; its centre
// line mid-pixel for an odd width and on a pixel edge for an even one.
struct SymbolGrid {
    QPointF centre;
    double half;
    double stroke;
    double pixel; // one device pixel, in points
};

SymbolGrid symbolGrid(const QPainter& painter, const QPointF& centre)
{
    const QTransform toDevice = painter.deviceTransform();
    const double scale = toDevice.m11() > 0 ? toDevice.m11() : 1.0;
    const int strokePixels = std::max(1, int(std::lround(symbolStroke * scale)));
    const QPointF device = toDevice.map(centre);
    auto snap = [&](double v) { return strokePixels % 2 ? std::floor(v) + 0.5 : std::round(v); };
    const QPointF snapped = toDevice.inverted().map(QPointF(snap(device.x()), snap(device.y())));
    return {snapped, std::round(symbolHalf * scale) / scale, strokePixels / scale, 1.0 / scale};
}

} // namespace

WindowButton::WindowButton(Kind kind, QWidget* parent) : HoverButton({}, parent), m_kind(kind)
{
    setFixedSize(hitSize, hitSize);
    // The dot sits 4 points inside its hit area: room enough for a ring.
    FocusRing::setGap(*this, 0);
    setCursor(Qt::ArrowCursor);
    updateLabels();
}

void WindowButton::setGroupHovered(bool hovered)
{
    if (m_groupHovered == hovered)
        return;
    m_groupHovered = hovered;
    update();
}

void WindowButton::setMaximised(bool maximised)
{
    if (m_maximised == maximised)
        return;
    m_maximised = maximised;
    updateLabels();
    update();
}

void WindowButton::updateLabels()
{
    QString label;
    switch (m_kind) {
    case Kind::close:
        label = tr("Close");
        break;
    case Kind::minimise:
        label = tr("Minimise");
        break;
    case Kind::maximise:
        label = m_maximised ? tr("Restore") : tr("Maximise");
        break;
    }
    setToolTip(label);
    setAccessibleName(label);
}

QColor WindowButton::fillColor() const
{
    if (!window()->isActiveWindow() && !m_groupHovered)
        return Palette::withOpacity(Palette::faint(), inactiveOpacity);
    if (isHovered())
        return isDown() ? Palette::withOpacity(Palette::accent(), pressedOpacity) : Palette::accent();
    return m_groupHovered ? Palette::muted() : Palette::faint();
}

void WindowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF dot(QPointF((width() - dotSize) / 2.0, (height() - dotSize) / 2.0), QSizeF(dotSize, dotSize));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawEllipse(dot);
    if (m_groupHovered)
        drawSymbol(painter, dot);
}

void WindowButton::drawSymbol(QPainter& painter, const QRectF& dot) const
{
    const SymbolGrid grid = symbolGrid(painter, dot.center());
    const QPointF c = grid.centre;
    const double h = grid.half;
    const double p = grid.pixel;
    painter.setPen(QPen(isHovered() ? Palette::onAccent() : Palette::bg(), grid.stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    switch (m_kind) {
    case Kind::close:
        painter.drawLine(c + QPointF(-h, -h), c + QPointF(h, h));
        painter.drawLine(c + QPointF(-h, h), c + QPointF(h, -h));
        break;
    case Kind::minimise:
        painter.drawLine(c + QPointF(-h, 0), c + QPointF(h, 0));
        break;
    case Kind::maximise:
        if (m_maximised) {
            // Two corners pointing inwards: the window shrinks back.
            painter.drawPolyline(QPolygonF{c + QPointF(-h, -p), c + QPointF(-p, -p), c + QPointF(-p, -h)});
            painter.drawPolyline(QPolygonF{c + QPointF(h, p), c + QPointF(p, p), c + QPointF(p, h)});
        } else {
            // Two corners pointing outwards: the window grows.
            painter.drawPolyline(QPolygonF{c + QPointF(-h, 0), c + QPointF(-h, -h), c + QPointF(0, -h)});
            painter.drawPolyline(QPolygonF{c + QPointF(h, 0), c + QPointF(h, h), c + QPointF(0, h)});
        }
        break;
    }
}

bool WindowButton::event(QEvent* event)
{
    // The window passes its activation down to its children as these two;
    // only the window itself gets an ActivationChange.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return HoverButton::event(event);
}

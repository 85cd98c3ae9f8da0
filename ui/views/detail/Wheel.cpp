/*
 * Draws the key wheel from a selection, a scanning flag and a time. The static functions work out
 * geometry, colours and waits from their arguments alone, and draw() joins them into a picture.
 * While scanning and shown, a paint reads the clock, draws and starts a single-shot timer, whose
 * timeout asks for the next paint. Showing the widget or turning scanning on starts this loop;
 * hiding it or turning scanning off stops it.
 */
#include "ui/views/detail/Wheel.h"

#include "notation/KeyWheel.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int positions = KeyWheel::positions;
constexpr int scanSteps = 2 * positions; // 1B, 1A, 2B, 2A, ... 12A
constexpr int scanTail = 5;              // segments lit behind the head
constexpr double compatibleOpacity = 0.16;
// Half the 3.2° gap between neighbouring segments, in radians.
constexpr double halfGap = 0.027925268031909273;

// 1B gives 0, 1A gives 1 and 12A gives 2 * 11 + 1 = 23, so the head alternates between the rings.
int scanIndex(Key key)
{
    return 2 * (KeyWheel::position(key).number - 1) + (key.mode == Mode::minor ? 1 : 0);
}

bool compatible(Key key, Key selected)
{
    return std::ranges::count(KeyWheel::compatibleKeys(selected), key) > 0;
}

} // namespace

Wheel::Wheel(std::optional<Key> selected, Motion motion, Labels labels, QWidget* parent)
    : QWidget(parent),
      m_selected(selected),
      m_scanning(motion == Motion::scanning),
      m_showLabels(labels == Labels::shown)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A coarse timer may fire up to 5 % early, about 17 ms on a wait of 334, which is far more
    // than the millisecond msToNextStep() allows for.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Keeps isAnimating() true between the timeout and the paint.
        m_stepDue = true;
        update();
    });
}

void Wheel::setSelected(std::optional<Key> selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void Wheel::setScanning(bool scanning)
{
    if (scanning == m_scanning)
        return;
    m_scanning = scanning;
    updateTimer();
    update();
}

void Wheel::setShowLabels(bool showLabels)
{
    if (showLabels == m_showLabels)
        return;
    m_showLabels = showLabels;
    update();
}

std::array<Wheel::Ring, 2> Wheel::rings(const QSizeF& size)
{
    // In a 300 × 300 area r is 150: the major ring spans 105 to 149.25 and the minor 64.5 to
    // 101.25, with labels of 10.2 and 9.3 points. On small wheels the labels stop shrinking at 8.
    const double r = std::min(size.width(), size.height()) / 2.0;
    return {{
        {Mode::major, 0.7 * r, 0.995 * r, std::max(0.068 * r, 8.0)},
        {Mode::minor, 0.43 * r, 0.675 * r, std::max(0.062 * r, 8.0)},
    }};
}

Wheel::SegmentStyle Wheel::segmentStyle(Key key, std::optional<Key> selected, bool scanning, double t)
{
    SegmentStyle style{Palette::seg(), Palette::faint()};
    if (selected) {
        if (key == *selected)
            style = {Palette::accent(), Palette::onAccent()};
        else if (compatible(key, *selected))
            style = {Palette::withOpacity(Palette::accent(), compatibleOpacity), Palette::accent()};
    }
    if (scanning) {
        // At t = 10.5 the step is 31, so the head is at 31 - 24 = 7, which is 4A. fmod() before
        // the cast keeps a large step count within int, and adding scanSteps handles times below
        // 0: -2 becomes 22.
        const int head = int(std::fmod(std::floor(scanStepsPerSecond * t), double(scanSteps)) + scanSteps) % scanSteps;
        // Steps behind the head, across the wrap too: head 1 and index 23 give 2.
        const int d = (head - scanIndex(key) + scanSteps) % scanSteps;
        if (d <= scanTail) {
            // m falls from 1 at the head to 1/6 at d = 5, so the fill opacity goes from 0.56 to
            // about 0.07. These colours replace those of the selection.
            const double m = 1.0 - d / 6.0;
            style.fill = Palette::withOpacity(Palette::accent(), 0.5 * m * m + 0.06);
            style.label = d == 0 ? Palette::onAccent() : Palette::withOpacity(Palette::accent(), 0.5 * m + 0.3);
        }
    }
    return style;
}

double Wheel::centreAngle(int num)
{
    // Each number takes 30°: 1 gives -90°, the top, and 4 gives 0°, the right. Angles grow
    // clockwise because y points down.
    return (num - 1) * M_PI / 6.0 - M_PI / 2.0;
}

QPainterPath Wheel::segmentPath(const QPointF& centre, const Ring& ring, int num)
{
    const double theta = centreAngle(num);
    const double start = theta - M_PI / 12.0 + halfGap;
    const double end = theta + M_PI / 12.0 - halfGap;
    auto degrees = [](double radians) { return radians * 180.0 / M_PI; };
    auto circle = [&](double radius) {
        return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    };
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Qt's arc angles grow counter-clockwise on screen, ours clockwise.
    path.arcMoveTo(circle(ring.outer), -degrees(start));
    // Runs out along the outer edge and back along the inner one; the second arcTo() adds the
    // first straight side, closeSubpath() the other.
    path.arcTo(circle(ring.outer), -degrees(start), -degrees(end - start));
    path.arcTo(circle(ring.inner), -degrees(end), degrees(end - start));
    path.closeSubpath();
    return path;
}

void Wheel::draw(QPainter& painter, const QSizeF& size, double t) const
{
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    for (const Ring& ring : rings(size)) {
        const QFont labelFont = Fonts::mono(ring.labelSize, Fonts::MonoCut::medium);
        const QFontMetricsF metrics(labelFont);
        painter.setFont(labelFont);
        for (int u = 1; u <= positions; ++u) {
            const Key key = KeyWheel::keyAt(u, ring.mode);
            const SegmentStyle style = segmentStyle(key, m_selected, m_scanning, t);
            painter.fillPath(segmentPath(centre, ring, u), style.fill);
            if (!m_showLabels)
                continue;
            const QString label = QString::number(u) + QLatin1Char(KeyWheel::position(key).letter);
            const double radius = (ring.inner + ring.outer) / 2.0;
            const QPointF at = centre + radius * QPointF(std::cos(centreAngle(u)), std::sin(centreAngle(u)));
            const double w = metrics.horizontalAdvance(label);
            const double h = metrics.ascent() + metrics.descent();
            painter.setPen(style.label);
            painter.drawText(QPointF(at.x() - w / 2.0, at.y() - h / 2.0 + metrics.ascent()), label);
            painter.setPen(Qt::NoPen);
        }
    }
    painter.restore();
}

int Wheel::msToNextStep(double t)
{
    // At t = 1.1 the step is 3, the next starts at 1.333 and the result is 234 + 1 = 235 ms.
    const double next = (std::floor(scanStepsPerSecond * t) + 1.0) / scanStepsPerSecond;
    // A millisecond past it: a timer that fires a little early still finds
    // the step begun, rather than drawing the last one again.
    return int(std::ceil((next - t) * 1000.0)) + 1;
}

void Wheel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // One reading serves both the picture and the wait, so the timer is set for the step after the
    // one drawn.
    const double t = m_scanning ? m_clock() : 0.0;
    draw(painter, size(), t);
    m_stepDue = false;
    if (m_scanning && m_shown)
        m_timer.start(msToNextStep(t));
}

void Wheel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_shown = true;
    updateTimer();
}

void Wheel::hideEvent(QHideEvent* event)
{
    // Also sent when the window is minimised, while isVisible() stays true.
    QWidget::hideEvent(event);
    m_shown = false;
    updateTimer();
}

void Wheel::updateTimer()
{
    if (m_scanning && m_shown) {
        m_timer.start(msToNextStep(m_clock()));
    } else {
        m_timer.stop();
        // The paint that would clear this may not come while hidden, and isAnimating() would stay
        // true.
        m_stepDue = false;
    }
}

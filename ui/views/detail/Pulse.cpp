/*
 * Paints a dot that swells and brightens on the beat, then fades. The timer merely asks for
 * repaints; the phase is worked out from the clock in paintEvent(), so late or dropped frames
 * don't shift the beat. Showing the widget starts the timer, while hiding it or losing exposure
 * stops it. An event filter on the window starts it again.
 */
#include "ui/views/detail/Pulse.h"

#include "ui/theme/Palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double boxSide = 10.0;
constexpr double dotDiameter = 7.0;
constexpr double decayPerBeat = 3.5; // the dot settles in the first 1/3.5 of a beat
constexpr double restingOpacity = 0.18;
constexpr double growth = 0.35;
} // namespace

Pulse::Pulse(double bpm, QWidget* parent) : QWidget(parent), m_bpm(bpm)
{
    setFixedSize(sizeHint());
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(frameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &Pulse::tick);
}

void Pulse::setBpm(double bpm)
{
    m_bpm = bpm;
    update();
}

// At 120 BPM a beat lasts 0.5 s; at t = 0.6 the phase is 0.1, a fifth of the beat, so the level is
// 1 − 3.5 × 0.2 = 0.3. A tempo of 0 or less beats once a second, which avoids dividing by zero.
double Pulse::level(double bpm, double t)
{
    const double period = bpm > 0 ? 60.0 / bpm : 1.0;
    const double phase = std::fmod(t, period);
    return std::max(0.0, 1.0 - decayPerBeat * phase / period);
}

void Pulse::draw(QPainter& painter, const QPointF& topLeft, double bpm, double t)
{
    const double v = level(bpm, t);
    // At most 7 × 1.35 = 9.45, which still fits the 10-point box.
    const double diameter = dotDiameter * (1.0 + growth * v);
    const QPointF centre = topLeft + QPointF(boxSide / 2.0, boxSide / 2.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::withOpacity(Palette::accent(), restingOpacity + (1.0 - restingOpacity) * v));
    painter.drawEllipse(centre, diameter / 2.0, diameter / 2.0);
    painter.restore();
}

void Pulse::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, QPointF(0, 0), m_bpm, m_clock());
}

bool Pulse::isExposed() const
{
    if (m_exposure)
        return m_exposure();
    // Exposure belongs to the top-level window, which has no handle until its native window
    // exists.
    const QWindow* handle = window()->windowHandle();
    return handle && handle->isExposed();
}

void Pulse::tick()
{
    // Stops until the window is exposed again.
    if (isExposed())
        update();
    else
        m_timer.stop();
}

void Pulse::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window tells of its exposure in events of its own.
    QWindow* handle = window()->windowHandle();
    // The widget may have moved to another window since it was last shown, so the filter moves
    // too.
    if (handle != m_watched) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = handle;
        if (handle)
            handle->installEventFilter(this);
    }
    // Started without a test of exposure: if the window isn't exposed yet, the first tick stops it
    // and the Expose event restarts it.
    m_timer.start();
}

bool Pulse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::Expose && isVisible() && !m_timer.isActive()
        && isExposed())
        m_timer.start();
    // The event is passed on, as the window needs it as well.
    return QWidget::eventFilter(watched, event);
}

void Pulse::hideEvent(QHideEvent* event)
{
    // Also sent when the window is minimised.
    QWidget::hideEvent(event);
    m_timer.stop();
}

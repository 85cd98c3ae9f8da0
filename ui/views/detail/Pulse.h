#pragma once

#include "ui/views/shared/AnimationClock.h"

#include <functional>

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// A dot in a 10 × 10 box that beats at `bpm` (once a second when bpm is not
// above 0). On each beat of a grid tied to the clock it jumps to full opacity
// and 1.35 times its 7-point size, then shrinks and fades back over the first
// 1/3.5 of the beat and rests. Redrawn at most 60 times a second, and only
// while it is shown in a window that is exposed: a Wayland compositor never
// says a window is minimised, only that nothing of it is to be drawn. Keeps
// no animation state: each frame comes from the clock.
class Pulse : public QWidget {
    Q_OBJECT
public:
    explicit Pulse(double bpm, QWidget* parent = nullptr);

    double bpm() const { return m_bpm; }
    void setBpm(double bpm);

    // Beat level 0...1 at `t` seconds since the reference date: 1 on the beat.
    static double level(double bpm, double t);
    // Draws the dot for time `t` into the 10 × 10 box at `topLeft`.
    static void draw(QPainter& painter, const QPointF& topLeft, double bpm, double t);

    // Shortest time between two redraws: 17 ms, under 60 a second.
    static constexpr int frameIntervalMs = 17;
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Whether the window shows anything now; its platform window says so
    // unless a test tells.
    using Exposure = std::function<bool()>;
    void setExposure(Exposure exposure) { m_exposure = std::move(exposure); }
    bool isAnimating() const { return m_timer.isActive(); }

    QSize sizeHint() const override { return {10, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isExposed() const;
    void tick();

    double m_bpm;
    Clock m_clock = AnimationClock::secondsSinceReferenceDate;
    Exposure m_exposure;
    QTimer m_timer;
    QPointer<QWindow> m_watched;
};

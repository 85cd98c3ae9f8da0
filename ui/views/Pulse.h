#pragma once

#include "AnimationClock.h"

#include <QTimer>
#include <QWidget>

// A dot in a 10 × 10 box that beats at `bpm` (once a second when bpm is not
// above 0). On each beat of a grid tied to the clock it jumps to full opacity
// and 1.35 times its 7-point size, then shrinks and fades back over the first
// 1/3.5 of the beat and rests. Redrawn at most 60 times a second, and only
// while it is shown. Keeps no animation state: each frame comes from the clock.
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
    bool isAnimating() const { return m_timer.isActive(); }

    QSize sizeHint() const override { return {10, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double m_bpm;
    Clock m_clock = AnimationClock::secondsSinceReferenceDate;
    QTimer m_timer;
};

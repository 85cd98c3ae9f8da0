#pragma once

#include "notation/Key.h"
#include "ui/views/shared/AnimationClock.h"

#include <QColor>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

// The twelve-position key wheel: major keys (1B-12B) on the outer ring, minor
// keys (1A-12A) on the inner ring, numbered clockwise from the top. The
// selected key is filled with the accent, the three keys that mix well with it
// with a faint accent. While scanning, a bright head with a fading tail runs
// round both rings (three positions a second, a full turn in 8 s). It moves in
// whole steps, so the widget redraws once as each step begins, three times a
// second, and schedules the next step only once it has drawn this one: a
// window the desktop does not draw (minimised, hidden, on another workspace)
// paints nothing, so nothing wakes it. Otherwise it redraws only when its
// properties or size change.
class Wheel : public QWidget {
    Q_OBJECT
public:
    enum class Motion {
        still,
        scanning,
    };
    enum class Labels {
        shown,
        hidden,
    };

    explicit Wheel(std::optional<Key> selected = std::nullopt, Motion motion = Motion::still,
                   Labels labels = Labels::shown, QWidget* parent = nullptr);

    std::optional<Key> selected() const { return m_selected; }
    bool scanning() const { return m_scanning; }
    bool showLabels() const { return m_showLabels; }
    void setSelected(std::optional<Key> selected);
    void setScanning(bool scanning);
    void setShowLabels(bool showLabels);

    struct Ring {
        Mode mode;
        double inner;     // radius
        double outer;     // radius
        double labelSize; // points
    };
    // Outer (major) ring first, then inner (minor), for a drawing area of `size`.
    static std::array<Ring, 2> rings(const QSizeF& size);

    struct SegmentStyle {
        QColor fill;
        QColor label;
        friend bool operator==(const SegmentStyle&, const SegmentStyle&) = default;
    };
    // Colours of segment `key` for the given state at time `t` (seconds).
    static SegmentStyle segmentStyle(Key key, std::optional<Key> selected, bool scanning, double t);

    // The annular sector of number `num` on `ring`, around `centre`.
    static QPainterPath segmentPath(const QPointF& centre, const Ring& ring, int num);
    // Centre angle of number `num`, radians, clockwise from the positive x axis.
    static double centreAngle(int num);

    // Draws the wheel into an area of `size` at time `t`.
    void draw(QPainter& painter, const QSizeF& size, double t) const;

    // Steps of the scan head a second.
    static constexpr double scanStepsPerSecond = 3.0;
    // Milliseconds from time `t` (seconds) to just after the start of the
    // next step.
    static int msToNextStep(double t);
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // A redraw is scheduled, or asked for and not yet drawn.
    bool isAnimating() const { return m_timer.isActive() || m_stepDue; }

    QSize sizeHint() const override { return {300, 300}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTimer();

    std::optional<Key> m_selected;
    bool m_scanning = false;
    bool m_showLabels = true;
    bool m_shown = false;   // between a show and a hide event
    bool m_stepDue = false; // asked for a redraw for the step that began
    Clock m_clock = AnimationClock::secondsSinceReferenceDate;
    QTimer m_timer;
};

/*
 * Tests the key wheel from its pure functions up to its timing on screen. The first tests ask for
 * segment styles, ring sizes and paths directly, with the time passed in as a number. The
 * rendering tests then paint the wheel and sample points whose position follows from the same
 * rings and angles. The last ones show real widgets, let the event loop run and count paint events
 * through event filters, so they depend on elapsed time and allow some slack. Keys are compared by
 * their wheel code, such as 8B or 1A, which keeps failure messages readable.
 */
#include "notation/KeyNames.h"
#include "notation/KeyWheel.h"
#include "tests/support/Rendering.h"
#include "ui/theme/Palette.h"
#include "ui/views/detail/Wheel.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace {

std::string code(Key k)
{
    return KeyNames::wheelCode(k);
}

std::vector<Key> allKeys()
{
    // Holds 24 keys: the major ones numbered 1 to 12, then the minor ones.
    std::vector<Key> keys;
    for (Mode mode : {Mode::major, Mode::minor})
        for (int n = 1; n <= 12; ++n)
            keys.push_back(KeyWheel::keyAt(n, mode));
    return keys;
}

TEST(Wheel, HighlightsTheSelectedKeyFullyAndItsCompatibleKeysFaintly)
{
    const QColor full = Palette::accent();
    const QColor faint = Palette::withOpacity(Palette::accent(), 0.16);
    // The compatible keys are the two neighbours in the same ring and the same number in the other
    // ring. 1A checks that neighbours wrap round, since the number below 1 is 12. With no
    // selection nothing may be highlighted.
    const struct {
        std::optional<Key> selected;
        std::set<std::string> full;
        std::set<std::string> faint;
    } cases[] = {
        {KeyWheel::keyAt(8, Mode::major), {"8B"}, {"7B", "9B", "8A"}},
        {KeyWheel::keyAt(1, Mode::minor), {"1A"}, {"12A", "2A", "1B"}},
        {std::nullopt, {}, {}},
    };
    // Each of the 24 keys must have one of three styles. Full and faint ones are collected by
    // code, and whatever is left must be plain, so a wrong style fails even on a key that no case
    // names.
    for (const auto& c : cases) {
        std::set<std::string> fullFound, faintFound;
        for (Key k : allKeys()) {
            const Wheel::SegmentStyle s = Wheel::segmentStyle(k, c.selected, false, 0);
            if (s == Wheel::SegmentStyle{full, Palette::onAccent()})
                fullFound.insert(code(k));
            else if (s == Wheel::SegmentStyle{faint, Palette::accent()})
                faintFound.insert(code(k));
            else
                EXPECT_EQ(s, (Wheel::SegmentStyle{Palette::seg(), Palette::faint()})) << code(k);
        }
        EXPECT_EQ(fullFound, c.full);
        EXPECT_EQ(faintFound, c.faint);
    }
}

// The key at scan index i: 1B, 1A, 2B, 2A, ... 12A.
Key atScanIndex(int i)
{
    return KeyWheel::keyAt(i / 2 + 1, i % 2 == 1 ? Mode::minor : Mode::major);
}

TEST(Wheel, ScanHeadAndTailOpacities)
{
    // Head on 1B at t = 0; the tail trails it counter-clockwise: 12A, 12B, 11A, 11B, 10A.
    const struct {
        int d;
        const char* key;
        double fill;
        double label; // < 0: onAccent
    } tail[] = {
        {0, "1B", 0.56, -1},
        {1, "12A", 0.40722, 0.71667},
        {2, "12B", 0.28222, 0.63333},
        {3, "11A", 0.185, 0.55},
        {4, "11B", 0.11556, 0.46667},
        {5, "10A", 0.07389, 0.38333},
    };
    for (const auto& row : tail) {
        SCOPED_TRACE(row.key);
        // The modulo keeps the head at index 0: without it d = 0 would give 24, and so number 13,
        // which is not on the wheel. d = 1 gives 23, which is 12A.
        const Key k = atScanIndex((24 - row.d) % 24);
        EXPECT_EQ(code(k), row.key);
        // The scan replaces any selection colours.
        const Wheel::SegmentStyle s = Wheel::segmentStyle(k, k, true, 0.0);
        // Compares red, green and blue only; the opacity is checked on its own below.
        EXPECT_EQ(s.fill.rgb() & 0xFFFFFF, Palette::accent().rgb() & 0xFFFFFF);
        EXPECT_NEAR(s.fill.alphaF(), row.fill, 0.002);
        if (row.label < 0)
            EXPECT_EQ(s.label, Palette::onAccent());
        else
            EXPECT_NEAR(s.label.alphaF(), row.label, 0.002);
    }
    // Six steps behind the head the segment is plain again.
    EXPECT_EQ(Wheel::segmentStyle(atScanIndex(18), std::nullopt, true, 0.0),
              (Wheel::SegmentStyle{Palette::seg(), Palette::faint()}));
}

TEST(Wheel, ScanHeadMovesThreePositionsASecondAndTurnsIn8Seconds)
{
    // The head's index is floor(3 * t) modulo 24. 0.34 gives 1.02, so index 1, which is 1A; 7.99
    // gives 23.97, so 23, the last key; 8.0 starts again at 0. The huge time gives step
    // 2400000001, more than a signed 32-bit integer holds, and still has to land on index 1.
    const struct {
        double t;
        const char* head;
    } cases[] = {{0, "1B"}, {0.34, "1A"}, {0.67, "2B"}, {7.99, "12A"}, {8.0, "1B"}, {800000000.4, "1A"}};
    for (const auto& c : cases) {
        // No other segment has an onAccent label during a scan, so counting these labels proves
        // that there is exactly one head.
        int heads = 0;
        for (Key k : allKeys())
            if (Wheel::segmentStyle(k, std::nullopt, true, c.t).label == Palette::onAccent()) {
                EXPECT_EQ(code(k), c.head) << c.t;
                ++heads;
            }
        EXPECT_EQ(heads, 1) << c.t;
    }
}

TEST(Wheel, RingsOfA100By60Area)
{
    // Ring radii are fractions of half the shorter side, here 30: the outer ring runs from 0.70 to
    // 0.995 of it and the inner one from 0.43 to 0.675. Labels would be 0.068 * 30 = 2.04 high, so
    // the minimum of 8 applies.
    const auto rings = Wheel::rings(QSizeF(100, 60));
    EXPECT_EQ(rings[0].mode, Mode::major);
    EXPECT_NEAR(rings[0].inner, 21.0, 1e-9);
    EXPECT_NEAR(rings[0].outer, 29.85, 1e-9);
    EXPECT_NEAR(rings[0].labelSize, 8.0, 1e-9);
    EXPECT_EQ(rings[1].mode, Mode::minor);
    EXPECT_NEAR(rings[1].inner, 12.9, 1e-9);
    EXPECT_NEAR(rings[1].outer, 20.25, 1e-9);
    EXPECT_NEAR(rings[1].labelSize, 8.0, 1e-9);

    // At a radius of 150 the labels come to 10.2 and 9.3, above the minimum, so they scale with
    // the wheel.
    const auto large = Wheel::rings(QSizeF(300, 300));
    EXPECT_NEAR(large[0].labelSize, 0.068 * 150, 1e-9);
    EXPECT_NEAR(large[1].labelSize, 0.062 * 150, 1e-9);
}

TEST(Wheel, SegmentsLeaveAGapOf3Point2Degrees)
{
    // Twelve segments give 30 degrees each. Less the 3.2 degree gap, 26.8 remain, or 13.4 on
    // either side of the centre line, which is why 13.3 is inside and 13.5 outside.
    const Wheel::Ring ring{Mode::major, 70, 100, 10};
    const QPainterPath segment = Wheel::segmentPath(QPointF(0, 0), ring, 1);
    auto at = [](double radius, double degreesFromTop) {
        // Angle 0 points right and y grows downwards, so taking off 90 degrees puts 0 at the top,
        // where segment 1 is centred.
        const double a = (degreesFromTop - 90) * M_PI / 180;
        return QPointF(radius * std::cos(a), radius * std::sin(a));
    };
    EXPECT_TRUE(segment.contains(at(85, 0)));
    EXPECT_TRUE(segment.contains(at(85, 13.3)));
    EXPECT_TRUE(segment.contains(at(85, -13.3)));
    EXPECT_FALSE(segment.contains(at(85, 13.5)));
    EXPECT_FALSE(segment.contains(at(85, -13.5)));
    EXPECT_FALSE(segment.contains(at(69, 0)));
    EXPECT_FALSE(segment.contains(at(101, 0)));
}

// A point on segment `num` of `ring` clear of its label.
QPointF probe(const Wheel::Ring& ring, int num, QPointF centre)
{
    // 0.17 radians is about 9.7 degrees, well within the segment's half width of 13.4. Together
    // with a radius near the ring's inner edge this misses the label, which sits in the middle of
    // both.
    const double a = Wheel::centreAngle(num) + 0.17;
    const double r = ring.inner + 0.15 * (ring.outer - ring.inner);
    return centre + r * QPointF(std::cos(a), std::sin(a));
}

TEST(Wheel, RenderedCMajorFillsItsSegmentWithTheFullAccent)
{
    // This key is 8B on the wheel, so the probes below expect 8 in the outer ring full, 9 beside
    // it and 8 in the inner ring faint, and 3 plain.
    Wheel wheel(Key{0, Mode::major});
    wheel.resize(300, 300);
    const auto rings = Wheel::rings(QSizeF(300, 300));
    const QPointF c(150, 150);
    for (double dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        const QImage image = Rendering::widget(wheel, dpr);
        QPointF p = probe(rings[0], 8, c);
        EXPECT_EQ(Rendering::at(image, p.x(), p.y()), Palette::accent());
        p = probe(rings[0], 9, c);
        EXPECT_TRUE(Rendering::near(Rendering::at(image, p.x(), p.y()),
                                    Rendering::blend(Rendering::background, Palette::withOpacity(Palette::accent(), 0.16))));
        p = probe(rings[1], 8, c);
        EXPECT_TRUE(Rendering::near(Rendering::at(image, p.x(), p.y()),
                                    Rendering::blend(Rendering::background, Palette::withOpacity(Palette::accent(), 0.16))));
        p = probe(rings[0], 3, c);
        EXPECT_EQ(Rendering::at(image, p.x(), p.y()), Palette::seg());
        // The inner ring starts at 0.43 * 150 = 64.5 from the centre, so the middle stays empty.
        EXPECT_EQ(Rendering::at(image, 150, 150), Rendering::background);
        // The label of the selected key is dark on the accent fill.
        const QPointF label = c + 0.8475 * 150 * QPointF(std::cos(Wheel::centreAngle(8)), std::sin(Wheel::centreAngle(8)));
        // Cropping works in device pixels, unlike the probes above, so the box is scaled by the
        // pixel ratio.
        const QImage around = image.copy(QRectF((label - QPointF(10, 6)) * dpr, QSizeF(20, 12) * dpr).toRect());
        EXPECT_TRUE(Rendering::inkIs(around, Palette::onAccent(), Palette::accent()));
    }
}

TEST(Wheel, RenderedScanHeadAtTimeZero)
{
    const Wheel wheel(std::nullopt, Wheel::Motion::scanning);
    const auto rings = Wheel::rings(QSizeF(200, 200));
    // Calls draw directly with time 0, so neither a shown window nor a clock plays a part in the
    // result.
    const QImage image = Rendering::paint(QSize(200, 200), 2, [&](QPainter& p) { wheel.draw(p, QSizeF(200, 200), 0); });
    const QPointF head = probe(rings[0], 1, QPointF(100, 100));
    EXPECT_TRUE(Rendering::near(Rendering::at(image, head.x(), head.y()),
                                Rendering::blend(Rendering::background, Palette::withOpacity(Palette::accent(), 0.56))));
    // 5B is scan index 8, while the head and its tail cover indices 0 and 19 to 23.
    const QPointF plain = probe(rings[0], 5, QPointF(100, 100));
    EXPECT_EQ(Rendering::at(image, plain.x(), plain.y()), Palette::seg());
}

TEST(Wheel, WithoutLabelsDrawsNoText)
{
    const Wheel labelled(Key{0, Mode::major}, Wheel::Motion::still, Wheel::Labels::shown);
    const Wheel bare(Key{0, Mode::major}, Wheel::Motion::still, Wheel::Labels::hidden);
    auto render = [](const Wheel& w) {
        return Rendering::paint(QSize(200, 200), 1, [&](QPainter& p) { w.draw(p, QSizeF(200, 200), 0); });
    };
    // Plain labels are drawn in faint; the selected one cuts into the accent fill.
    const QPointF label = QPointF(100, 100) + 0.8475 * 100 * QPointF(std::cos(Wheel::centreAngle(3)), std::sin(Wheel::centreAngle(3)));
    const QRect around = QRectF(label - QPointF(8, 5), QSizeF(16, 10)).toRect();
    EXPECT_TRUE(Rendering::inkIs(render(labelled).copy(around), Palette::faint(), Palette::seg()));
    // With no label in the crop there is no ink to find, and the fill colour itself is expected
    // back.
    EXPECT_EQ(Rendering::inkColour(render(bare).copy(around), Palette::seg()), Palette::seg());
    // The selected key's label covers some accent pixels, so the wheel without labels must show
    // more of them.
    EXPECT_GT(Rendering::count(render(bare), Palette::accent()), Rendering::count(render(labelled), Palette::accent()));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        // Returning false lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

TEST(Wheel, AnimatesOnlyWhileScanningAndShown)
{
    Wheel wheel(std::nullopt, Wheel::Motion::scanning);
    wheel.resize(100, 100);
    EXPECT_FALSE(wheel.isAnimating()) << "not shown yet";
    wheel.show();
    EXPECT_TRUE(wheel.isAnimating());
    wheel.hide();
    EXPECT_FALSE(wheel.isAnimating());
    wheel.show();
    // The wheel is visible again here, so the stop below can come only from the scan being
    // switched off.
    wheel.setScanning(false);
    EXPECT_FALSE(wheel.isAnimating());
    wheel.setScanning(true);
    EXPECT_TRUE(wheel.isAnimating());
}

TEST(Wheel, IdleWheelIsNotRedrawnAndAScanningOneAtMost30TimesASecond)
{
    PaintCounter counter;
    Wheel idle(Key{0, Mode::major});
    idle.resize(100, 100);
    idle.show();
    // The event loop has to run for the window to be painted. The filter goes in afterwards, or
    // these first paints would count against the idle wheel.
    QTest::qWait(50); // the first paint
    idle.installEventFilter(&counter);
    QTest::qWait(300);
    EXPECT_EQ(counter.paints, 0);

    PaintCounter scanCounter;
    // Never changed, so the wheel's own clock stands still while real time passes.
    double now = 0;
    Wheel scanning(std::nullopt, Wheel::Motion::scanning);
    scanning.setClock([&] { return now; });
    scanning.resize(100, 100);
    scanning.installEventFilter(&scanCounter);
    scanning.show();
    QElapsedTimer elapsed;
    elapsed.start();
    QTest::qWait(500);
    // Uses the measured time, since the wait can overrun on a busy machine. For 0.5 s the limit
    // below is 17 paints.
    const double seconds = static_cast<double>(elapsed.elapsed()) / 1000.0;
    EXPECT_GT(scanCounter.paints, 1) << "it animates";
    EXPECT_LE(scanCounter.paints, 30 * seconds + 2);
}

// The head moves in whole steps, three a second: the wheel draws each step
// once, as it begins, and never the same step twice in a row.
TEST(Wheel, ScanningRedrawsOnceAStep)
{
    QElapsedTimer running;
    running.start();
    std::vector<double> drawnAt;
    class StepRecorder : public QObject {
    public:
        // Called before the widget handles the event, so the recorded time is that of the start of
        // the paint.
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                onPaint();
            return false;
        }
    } recorder;
    // The wheel and the recorder share this clock, so both place a paint in the same step. It
    // starts at 100 s, which is exactly where step 300 begins.
    auto now = [&] { return 100.0 + static_cast<double>(running.nsecsElapsed()) / 1e9; };
    recorder.onPaint = [&] { drawnAt.push_back(now()); };
    Wheel scanning(std::nullopt, Wheel::Motion::scanning);
    scanning.setClock(now);
    scanning.resize(100, 100);
    scanning.installEventFilter(&recorder);
    scanning.show();
    QTest::qWait(1500);
    const double seconds = now() - drawnAt.front();

    std::vector<long> steps;
    // Turns each paint time into its step number: 100.4 s gives 301.2, so step 301.
    for (double t : drawnAt)
        steps.push_back(std::lround(std::floor(Wheel::scanStepsPerSecond * t)));
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_NE(steps[i], steps[i - 1]) << "step drawn twice, paint " << i;
    // Every step in the run was drawn: 3 a second.
    EXPECT_GE(double(drawnAt.size()), std::floor(Wheel::scanStepsPerSecond * seconds));
    // A run of 1.5 s covers 4.5 steps, so 4 to 6 paints are accepted. The slack is for the partial
    // steps at both ends.
    EXPECT_LE(double(drawnAt.size()), std::ceil(Wheel::scanStepsPerSecond * seconds) + 1);
}

TEST(Wheel, NextStepBeginsAMillisecondPastEachThirdOfASecond)
{
    // The wait is rounded up to whole milliseconds and then one is added, so that the redraw does
    // not fall just before the boundary and show the old step again. From 0.1 s there are 233.3 ms
    // left, which gives 234 + 1 = 235.
    const struct {
        double t;
        int ms;
    } cases[] = {
        {0.0, 335}, // 333.3 ms, rounded up, and one more
        {0.1, 235},
        {0.3333, 2},   // just before the boundary
        {0.3334, 335}, // just after it: the whole next step
        {100.9, 101},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wheel::msToNextStep(c.t), c.ms) << c.t;
}

} // namespace

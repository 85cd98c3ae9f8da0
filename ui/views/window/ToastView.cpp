/*
 * Slides and fades the toast's pill in and out. Toast::changed leads to follow(), which sets up
 * one animation from the present progress to 0 or 1; each step goes through setProgress(), which
 * moves the widget and repaints it. m_progress thus drives both position and opacity, and m_text
 * holds the words as shown, already put through Label2::displayText().
 */
#include "ui/views/window/ToastView.h"

#include "ui/theme/Label2.h"
#include "ui/theme/Palette.h"
#include "ui/views/shared/Motion.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double textSize = 11.0;
constexpr double tracking = 1.6;
} // namespace

ToastView::ToastView(Toast& toast, QWidget* parent) : QWidget(parent), m_toast(toast)
{
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setProgress(value.toDouble()); });
    // Hidden only after sliding out; an animation that ends at 1 leaves the pill in view.
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_progress <= 0.0)
            hide();
    });
    connect(&m_toast, &Toast::changed, this, &ToastView::follow);
    if (!m_toast.text().isEmpty()) {
        m_text = Label2::displayText(m_toast.text());
        setProgress(1.0);
    }
}

QFont ToastView::font()
{
    return Label2::trackedFont(textSize, Fonts::MonoCut::medium, tracking);
}

// Expects the text as shown, not the raw message, since the two can differ in width. Text 100 wide
// and 15 high gives a pill of 128 × 31.
QSizeF ToastView::pillSize(const QString& shownText)
{
    const QFontMetricsF metrics(font());
    return {metrics.horizontalAdvance(shownText) + 2 * paddingX, metrics.height() + 2 * paddingY};
}

// For an area of 800 × 600 and a pill of 200 × 30, the top rests at 600 - 46 - 30 = 524; at
// progress 0 the offset is 76 and the top is at 600, at 0.5 it is at 562.
QRectF ToastView::pillRect(const QSizeF& area, const QSizeF& pill, double progress)
{
    const double restingTop = area.height() - bottomGap - pill.height();
    // At 0 the pill and the gap below it have moved down by their own height:
    // the pill's top sits on the area's bottom edge.
    const double offset = (1.0 - progress) * (pill.height() + bottomGap);
    return {QPointF((area.width() - pill.width()) / 2.0, restingTop + offset), pill};
}

// The text decides where the pill goes, the motion only the duration and the curve. With an empty
// message m_text keeps the old words, so that the pill still has them while it leaves.
void ToastView::follow(Toast::Motion motion)
{
    const QString message = m_toast.text();
    const bool appear = !message.isEmpty();
    if (appear)
        m_text = Label2::displayText(message); // a newer message replaces the text in place
    const double target = appear ? 1.0 : 0.0;
    // Already at rest where it should be: a new text may change the pill's width, so it is placed
    // and painted again without sliding.
    if (m_progress == target && !isAnimating()) {
        place();
        update();
        return;
    }
    m_animation.stop();
    // Starts from the present progress: a message that arrives while the pill is leaving at 0.4
    // brings it back from there, without a jump.
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(target);
    const bool easeOut = motion == Toast::Motion::appear;
    m_animation.setDuration(easeOut ? Motion::toastInMs : Motion::toastOutMs);
    m_animation.setEasingCurve(easeOut ? Motion::easeOut() : Motion::easeIn());
    show();
    raise();
    place();
    m_animation.start();
}

void ToastView::setProgress(double progress)
{
    m_progress = progress;
    place();
    update();
}

void ToastView::place()
{
    // Without a text there is no pill to measure.
    if (!parentWidget() || m_text.isEmpty())
        return;
    const QRectF pill = pillRect(parentWidget()->size(), pillSize(m_text), m_progress);
    // Whole points, the lower edge kept exactly where it belongs.
    const int w = int(std::ceil(pill.width()));
    // A height of 30.4 becomes 31, and the top is counted up from the rounded lower edge, so the
    // spare 0.6 lies above the pill.
    const int h = int(std::ceil(pill.height()));
    setGeometry(int(std::lround(pill.left())), int(std::lround(pill.bottom())) - h, w, h);
}

void ToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_progress);
    const QSizeF size = pillSize(m_text);
    // Drawn against the widget's lower edge, which leaves the fraction place() added at the top.
    const QRectF pill(QPointF(0, height() - size.height()), size);
    QPainterPath capsule;
    capsule.addRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
    painter.fillPath(capsule, Palette::accent());
    painter.setFont(font());
    painter.setPen(Palette::onAccent());
    painter.drawText(pill.adjusted(paddingX, paddingY, -paddingX, -paddingY), Qt::AlignLeft | Qt::AlignVCenter,
                     m_text);
}

void ToastView::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // the pill takes the click and does nothing with it
}

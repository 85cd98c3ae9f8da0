#pragma once

#include "library/Toast.h"

#include <QVariantAnimation>
#include <QWidget>

// The toast: an accent pill with the message in capitals, its lower
// edge 46 points above the bottom of the area it is laid over, centred. It
// slides up from the bottom edge while fading in (Motion::toastInMs,
// ease-out) and leaves the same way in reverse (Motion::toastOutMs, ease-in);
// a newer message replaces
// the text in place. The widget covers the pill only, so a click on the pill
// stops there and clicks beside it reach the views below.
class ToastView : public QWidget {
    Q_OBJECT
public:
    static constexpr double bottomGap = 46.0;
    static constexpr double paddingX = 14.0;
    static constexpr double paddingY = 8.0;

    // `parent` is the area the toast is laid over.
    explicit ToastView(Toast& toast, QWidget* parent);

    static QFont font();
    static QSizeF pillSize(const QString& shownText);
    // Where the pill sits in an area of `area` at `progress` 0 (just below the
    // bottom edge, transparent) to 1 (at rest, opaque).
    static QRectF pillRect(const QSizeF& area, const QSizeF& pill, double progress);

    QString shownText() const { return m_text; }
    double progress() const { return m_progress; }
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }

    // Follows the size of the area; called by the area on resize.
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void follow(Toast::Motion motion);
    void setProgress(double progress);

    Toast& m_toast;
    QString m_text;
    double m_progress = 0.0;
    QVariantAnimation m_animation;
};

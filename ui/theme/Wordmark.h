#pragma once

#include "ui/theme/DisplayFont.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

// The logo: "ZOVRA" in the widest, heaviest cut of the display face, its O
// replaced by a ring of twelve segments with the one at one o'clock lit.
// Every measure is a fraction of `size`, the letters' size in points; the
// widget is fixed to its natural size.
class Wordmark : public QWidget {
    Q_OBJECT
public:
    // The twelve-segment ring, drawn into whatever rectangle it is given
    // (centred, outer radius half the smaller side).
    struct Ring {
        QColor color;
        QColor accent;
        void draw(QPainter& painter, const QRectF& area) const;
        static double strokeWidth(const QRectF& area); // 0.46 × outer radius
    };

    // Where everything goes, origin at the widget's top-left corner.
    struct Layout {
        QSizeF size;
        QPointF leadingBaseline;  // "Z"
        QRectF ring;              // the ring's square
        QPointF trailingBaseline; // "VRA"
    };

    explicit Wordmark(double size = 20.0, const QColor& color = {}, const QColor& accent = {},
                      QWidget* parent = nullptr);

    static Layout layout(double size);
    static DisplayFont letterFont(double size);
    static const QString leadingLetters;  // before the O
    static const QString trailingLetters; // after the O

    // Draws the wordmark with its top-left corner at `topLeft`.
    static void draw(QPainter& painter, const QPointF& topLeft, double size, const QColor& color,
                     const QColor& accent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
    QColor m_color;
    QColor m_accent;
};

#pragma once

#include <QWidget>

// A four-bar meter of the key confidence, 18 × 12 points, with the tooltip
// "Key confidence". Bars are 3 points wide, 2 apart, 6 to 12 points tall,
// centred on one line; the first `level(value)` are lit. Screen readers hear
// "Key confidence: 3 of 4".
class Confidence : public QWidget {
    Q_OBJECT
public:
    explicit Confidence(double value, QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);

    // Lit bars, 1-4: above 0.62 four, above 0.48 three, above 0.34 two, else
    // (not a number included) one.
    static int level(double value);
    // Bar `i` (0-3) within a meter whose top-left corner is at the origin.
    static QRectF barRect(int i);
    static void draw(QPainter& painter, const QPointF& topLeft, double value);

    QSize sizeHint() const override { return {18, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibleName();

    double m_value;
};

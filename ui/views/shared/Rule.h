#pragma once

#include <QWidget>

// A 1-point hairline separator in the line colour: horizontal rules span the
// width offered, vertical ones the height.
class Rule : public QWidget {
    Q_OBJECT
public:
    static constexpr int thickness = 1;

    explicit Rule(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

#pragma once

#include <QWidget>

#include <array>

// The row of three tiles under the key display: tiles of equal width with a
// 64-point hairline between neighbours (22 points of margin on each side),
// 28-point side margins, at most 560 points wide and centred in wider areas.
// Tiles are aligned at their tops.
class TileRow : public QWidget {
    Q_OBJECT
public:
    static constexpr double maximumWidth = 560.0;
    static constexpr double sideMargin = 28.0;
    static constexpr double dividerMargin = 22.0;
    static constexpr double dividerHeight = 64.0;

    struct Layout {
        std::array<QRectF, 3> tiles;
        std::array<QRectF, 2> dividers;
    };
    // Where the tiles and dividers go in a row `width` wide and `height` tall.
    static Layout layout(double width, double height);

    // Takes ownership of the three tiles.
    TileRow(QWidget* first, QWidget* second, QWidget* third, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QWidget*, 3> m_tiles;
};

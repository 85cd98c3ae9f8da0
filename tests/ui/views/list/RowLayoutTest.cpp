#include "ui/views/list/RowLayout.h"

#include <gtest/gtest.h>

namespace {

RowLayout::Measures measures(double resultWidth, double nameWidth)
{
    RowLayout::Measures m;
    m.resultWidth = resultWidth;
    m.nameWidth = nameWidth;
    m.nameLineHeight = 16;
    m.formatWidth = 30;
    m.formatLineHeight = 12;
    return m;
}

} // namespace

// A 400-point row: 16-point margins, 12 between cells; the analysed result
// cell is key 44 + 12 + code 34 + 12 + tempo 42 = 144 points at the right edge.
TEST(RowLayout, AnalysedRowPlacesTheResultBoxesAtTheRightEdge)
{
    const auto g = RowLayout::compute(QRectF(0, 0, 400, 54), measures(RowLayout::doneResultWidth, 50));
    EXPECT_EQ(g.position, QRectF(16, 0, 20, 54));
    EXPECT_EQ(g.tempo, QRectF(342, 0, 42, 54));
    EXPECT_EQ(g.code, QRectF(296, 17, 34, 20));
    EXPECT_EQ(g.key, QRectF(240, 0, 44, 54));
    EXPECT_EQ(g.result.left(), 240);
    EXPECT_EQ(g.name.left(), 48);
    EXPECT_EQ(g.spinner, QRectF(16, 21, 12, 12));
}

TEST(RowLayout, NameBlockIsCentredAndNeverCloserThanTheMinimumGap)
{
    struct Case {
        double resultWidth;
        double nameWidth;
        double expectedNameWidth;
    };
    // Room for the name: result left - 12 - 6 - 12 - 48.
    const Case cases[] = {
        {144, 50, 50},   // short name: its own width
        {144, 500, 162}, // 240 - 30 - 48
        {46, 500, 260},  // pending dashes about 46 points wide: 338 - 30 - 48
        {0, 1000, 306},
    };
    for (const Case& c : cases) {
        const auto g = RowLayout::compute(QRectF(0, 0, 400, 54), measures(c.resultWidth, c.nameWidth));
        EXPECT_DOUBLE_EQ(g.name.width(), c.expectedNameWidth) << c.resultWidth << " " << c.nameWidth;
        // 16 + 3 + 12 = 31 points of text, centred in 54.
        EXPECT_DOUBLE_EQ(g.name.top(), 11.5);
        EXPECT_DOUBLE_EQ(g.format.top(), 11.5 + 16 + 3);
    }
}

TEST(RowLayout, DecorationCoversTheWholeRowIncludingItsMargins)
{
    const auto g = RowLayout::compute(QRectF(0, 108, 400, 54), measures(144, 50));
    EXPECT_EQ(g.accentBar, QRectF(0, 108, 2, 54));
    EXPECT_EQ(g.hairline, QRectF(0, 161, 400, 1));
    EXPECT_EQ(g.code.top(), 108 + 17);
}

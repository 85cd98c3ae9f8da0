#include "app/chrome/WindowEdge.h"

#include <QSize>

#include <gtest/gtest.h>

namespace {

// The edge's lines in device pixels: the outermost rows and columns of the
// window's surface, as thick as a rule at that scale, the corners once.
TEST(WindowEdgeLines, OutermostPixelsOneRuleThick)
{
    struct Case {
        QSize device;
        double scale;
        WindowEdge::Lines expected;
    } const cases[] = {
        {{1040, 680}, 1.0, {{0, 0, 1040, 1}, {0, 679, 1040, 1}, {0, 1, 1, 678}, {1039, 1, 1, 678}}},
        {{1367, 900}, 1.5, {{0, 0, 1367, 1}, {0, 899, 1367, 1}, {0, 1, 1, 898}, {1366, 1, 1, 898}}},
        {{1820, 1190}, 1.75, {{0, 0, 1820, 1}, {0, 1189, 1820, 1}, {0, 1, 1, 1188}, {1819, 1, 1, 1188}}},
        {{2080, 1360}, 2.0, {{0, 0, 2080, 2}, {0, 1358, 2080, 2}, {0, 2, 2, 1356}, {2078, 2, 2, 1356}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const WindowEdge::Lines l = WindowEdge::lines(c.device, c.scale);
        EXPECT_EQ(l.top, c.expected.top);
        EXPECT_EQ(l.bottom, c.expected.bottom);
        EXPECT_EQ(l.left, c.expected.left);
        EXPECT_EQ(l.right, c.expected.right);
    }
}

} // namespace

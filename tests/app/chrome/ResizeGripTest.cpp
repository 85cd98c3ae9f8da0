/*
 * Checks the arithmetic of a resize drag as a pure function: a start rectangle, the edges held,
 * the pointer's movement and a minimum size give the new rectangle, with no window needed.
 */
#include "app/chrome/ResizeGrip.h"

#include <QRect>

#include <gtest/gtest.h>

namespace {

TEST(ResizeGripGeometry, ResizesFromEachEdgeAndKeepsTheMinimum)
{
    const QRect start(100, 100, 1000, 700);
    const QSize minimum(880, 600);
    // In the last case the height would fall to 700 - 300 = 400 and is held at 600. The bottom
    // edge is the one dragged, so the top stays at 100.
    struct Case {
        Qt::Edges edges;
        QPoint delta;
        QRect expected;
    } const cases[] = {
        {Qt::RightEdge, {50, 30}, QRect(100, 100, 1050, 700)},
        {Qt::BottomEdge, {50, 30}, QRect(100, 100, 1000, 730)},
        {Qt::LeftEdge, {-40, 0}, QRect(60, 100, 1040, 700)},
        {Qt::TopEdge, {0, -20}, QRect(100, 80, 1000, 720)},
        {Qt::TopEdge | Qt::LeftEdge, {-10, -10}, QRect(90, 90, 1010, 710)},
        {Qt::BottomEdge | Qt::RightEdge, {10, 10}, QRect(100, 100, 1010, 710)},
        // Shrinking past the minimum stops there, the opposite edge fixed.
        {Qt::RightEdge, {-500, 0}, QRect(100, 100, 880, 700)},
        {Qt::LeftEdge, {500, 0}, QRect(220, 100, 880, 700)},
        {Qt::TopEdge, {0, 500}, QRect(100, 200, 1000, 600)},
        {Qt::BottomEdge | Qt::LeftEdge, {300, -300}, QRect(220, 100, 880, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edges));
        EXPECT_EQ(ResizeGrip::resized(start, c.edges, c.delta, minimum), c.expected);
    }
}

} // namespace

#include "app/window/MainWindow.h"
#include "app/display/ScreenArea.h"

#include <gtest/gtest.h>

namespace {

using Panels = ScreenArea::Panels;

TEST(ScreenAreaUsable, TheRealAreaAtEveryScaleAndRoomForPanelsOnlyWhereUnknown)
{
    struct Case {
        const char* desktop;
        QRect available;
        qreal ratio;
        QSize outputPixels;
        Panels panels;
        QRect expected;
    } const cases[] = {
        // The layout in pixels taken for points: 1920 × 1080 at a ratio of 2
        // on a 1920 × 1080 output is 960 × 540, less room for the top bar.
        {"GNOME Wayland 200 %, Qt 6.4", QRect(0, 0, 1920, 1080), 2, {1920, 1080}, Panels::unknown, QRect(24, 24, 912, 492)},
        // Points already: only the panels' room comes off.
        {"Plasma Wayland 200 %", QRect(0, 0, 960, 540), 2, {1920, 1080}, Panels::unknown, QRect(24, 24, 912, 492)},
        {"Plasma Wayland 150 %", QRect(0, 0, 1280, 720), 1.5, {1920, 1080}, Panels::unknown, QRect(24, 24, 1232, 672)},
        // Qt 6.4 draws at the output's whole scale (2) and KWin scales that
        // down to 150 %: still 1280 x 720 points.
        {"Plasma Wayland 150 %, Qt 6.4", QRect(0, 0, 1280, 720), 2, {1920, 1080}, Panels::unknown, QRect(24, 24, 1232, 672)},
        {"GNOME Wayland fractional 150 %, Qt 6.4", QRect(0, 0, 1280, 720), 2, {1920, 1080}, Panels::unknown, QRect(24, 24, 1232, 672)},
        {"GNOME Wayland 100 %", QRect(0, 0, 1920, 1080), 1, {1920, 1080}, Panels::unknown, QRect(24, 24, 1872, 1032)},
        {"GNOME Wayland fractional 125 %", QRect(0, 0, 1536, 864), 1.25, {1920, 1080}, Panels::unknown, QRect(24, 24, 1488, 816)},
        // 1366 pixels at 150 % are 910.67 points, which Qt rounds up.
        {"1366 x 768 at 150 %", QRect(0, 0, 911, 512), 1.5, {1366, 768}, Panels::unknown, QRect(24, 24, 863, 464)},
        {"second output to the right, 200 %, Qt 6.4", QRect(1920, 0, 3840, 2160), 2, {3840, 2160}, Panels::unknown, QRect(1944, 24, 1872, 1032)},
        // X11 tells the work area and has no output mode to compare with.
        {"GNOME X11 200 %", QRect(0, 32, 960, 508), 2, {}, Panels::known, QRect(0, 32, 960, 508)},
        {"Plasma X11 100 %", QRect(0, 0, 1920, 1036), 1, {}, Panels::known, QRect(0, 0, 1920, 1036)},
        {"no area known yet", QRect(), 2, {1920, 1080}, Panels::unknown, QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        EXPECT_EQ(ScreenArea::usable(c.available, c.ratio, c.outputPixels, c.panels), c.expected);
    }
}

// What the window makes of the area that Qt 6.4 reports at twice its size:
// it opens and maximises within the 960 × 540 points the screen shows.
TEST(ScreenAreaUsable, KeepsTheWindowOnAScreenQtReportsTwiceTooLarge)
{
    const QRect usable = ScreenArea::usable(QRect(0, 0, 1920, 1080), 2, {1920, 1080}, Panels::unknown);
    const QRect shown(0, 0, 960, 540);
    EXPECT_TRUE(shown.contains(MainWindow::firstGeometry(usable)));
    const QSize smallest = MainWindow::smallestSizeOn(usable.size());
    EXPECT_LE(smallest.width(), 960);
    // Below GNOME's top bar of 32 points.
    EXPECT_LE(smallest.height(), 540 - 32);
}

} // namespace

#include "app/window/FileMenu.h"
#include "app/window/MainWindow.h"
#include "app/chrome/ResizeGrip.h"
#include "app/chrome/WindowButton.h"
#include "app/chrome/WindowControls.h"
#include "tests/app/WindowFixture.h"
#include "ui/theme/Palette.h"
#include "ui/theme/Wordmark.h"
#include "ui/views/window/ContentView.h"
#include "ui/views/window/Footer.h"
#include "ui/views/window/Header.h"

#include <QAction>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MainWindowTest : public WindowFixture<> {
protected:
    MainWindowTest()
    {
        m_window = std::make_unique<MainWindow>(*m_store);
        showActive();
    }
};

TEST_F(MainWindowTest, OneFramelessWindowOfTheGivenSizes)
{
    EXPECT_EQ(m_window->windowTitle(), "ZOVRA");
    // The position follows from this size: (1920 - 1040) / 2 = 440 and (1080 - 680) / 2 = 200.
    EXPECT_EQ(m_window->size(), QSize(1040, 680));
    // Centred on the 1920 × 1080 screen of the tests.
    EXPECT_EQ(m_window->pos(), QPoint(440, 200));
    EXPECT_EQ(m_window->minimumSize(), QSize(880, 600));
    EXPECT_TRUE(m_window->windowFlags() & Qt::FramelessWindowHint);
    // The content reaches the top edge.
    EXPECT_EQ(m_window->content()->geometry(), m_window->rect());

    // Both lengths are below the minimum, so each is raised to it.
    m_window->resize(500, 300);
    EXPECT_EQ(m_window->size(), QSize(880, 600));
}

// The wanted size is 1040 × 680, cut to the free area in each direction and then centred inside
// it. For the first case x is (1920 - 1040) / 2 = 440 and y is 27 + (1053 - 680) / 2 = 213, with
// the half pixel dropped. In the second case the height is cut to 590, so y stays 0 and only x is
// centred: (1093 - 1040) / 2 = 26.
TEST(MainWindowFirstGeometry, FitsTheScreensFreeAreaAndIsCentred)
{
    struct Case {
        const char* screen;
        // The screen without its panels. Its origin need not be (0, 0), and the result has to
        // include that offset.
        QRect available;
        QRect expected;
    } const cases[] = {
        {"1920 x 1080, panel at the top", QRect(0, 27, 1920, 1053), QRect(440, 213, 1040, 680)},
        // 1366 × 768 pixels at 125 %: 1093 × 614 points, a 30-pixel panel at the bottom.
        {"small laptop at 125 %", QRect(0, 0, 1093, 590), QRect(26, 0, 1040, 590)},
        {"1280 x 720", QRect(0, 0, 1280, 720), QRect(120, 20, 1040, 680)},
        {"second screen to the right", QRect(1920, 0, 1024, 768), QRect(1920, 44, 1024, 680)},
        // Smaller than the smallest window: the window takes the free area.
        {"800 x 600 with a panel", QRect(0, 24, 800, 576), QRect(0, 24, 800, 576)},
        {"1366 x 768 at 150 %", QRect(0, 0, 911, 512), QRect(0, 0, 911, 512)},
        {"1920 x 1080 at 200 %", QRect(0, 0, 960, 540), QRect(0, 0, 960, 540)},
        {"1280 x 720 at 125 %", QRect(0, 0, 1024, 576), QRect(0, 0, 1024, 576)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const QRect geometry = MainWindow::firstGeometry(c.available);
        EXPECT_EQ(geometry, c.expected);
        // Holds for areas below the usual minimum of 880 × 600 too; otherwise part of the window
        // would start out under a panel or off the screen.
        EXPECT_TRUE(c.available.contains(geometry));
    }
}

// The smallest size gives way to a screen too small for it, in each
// direction on its own, so the window and its maximised state fit.
TEST(MainWindowSmallestSize, IsTheScreensFreeAreaWhereThatIsSmaller)
{
    // In the second case 911 is wide enough for 880, but 512 is less than 600, so only the height
    // gives way. An area of 0 × 0 must not be taken literally, or the window would have no minimum
    // at all.
    struct Case {
        QSize available;
        QSize expected;
    } const cases[] = {
        {{1920, 1053}, {880, 600}},
        {{911, 512}, {880, 512}},
        {{800, 900}, {800, 600}},
        {{640, 480}, {640, 480}},
        {{0, 0}, {880, 600}}, // no area known yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.available.width()) + "x" + testing::PrintToString(c.available.height()));
        EXPECT_EQ(MainWindow::smallestSizeOn(c.available), c.expected);
    }
}

TEST_F(MainWindowTest, ControlsSitInTheHeadersBlank)
{
    QWidget* blank = m_window->content()->header()->windowControlsArea();
    // Both this area and the buttons' areas are mapped to the window's coordinates, since they
    // have different parents and could not be compared otherwise.
    const QRect blankArea(blank->mapTo(m_window.get(), QPoint(0, 0)), blank->size());
    EXPECT_EQ(blankArea, QRect(0, 0, Header::controlsWidth, Header::barHeight));
    for (QWidget* button : {static_cast<QWidget*>(m_window->controls()->closeButton()),
                            static_cast<QWidget*>(m_window->controls()->minimiseButton()),
                            static_cast<QWidget*>(m_window->controls()->maximiseButton())}) {
        const QRect area(button->mapTo(m_window.get(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(blankArea.contains(area)) << area.x() << "," << area.y();
        EXPECT_TRUE(button->isVisible());
    }
    // Left to right: close, minimise, maximise.
    EXPECT_LT(m_window->controls()->closeButton()->x(), m_window->controls()->minimiseButton()->x());
    EXPECT_LT(m_window->controls()->minimiseButton()->x(), m_window->controls()->maximiseButton()->x());
}

TEST_F(MainWindowTest, ControlsMaximiseAndClose)
{
    WindowControls* controls = m_window->controls();
    QTest::mouseClick(controls->maximiseButton(), Qt::LeftButton);
    // The window system may confirm the new state later than the click, so it is polled, and the
    // tooltip and grips are checked only once it has arrived.
    EXPECT_TRUE(eventually([&] { return m_window->isMaximized(); }));
    EXPECT_EQ(controls->maximiseButton()->toolTip(), "Restore");
    // A maximised window has no edges to drag, so the grips must be out of the way until it is
    // restored.
    for (ResizeGrip* grip : m_window->grips())
        EXPECT_FALSE(grip->isVisible());

    QTest::mouseClick(controls->maximiseButton(), Qt::LeftButton);
    EXPECT_TRUE(eventually([&] { return !m_window->isMaximized(); }));
    EXPECT_EQ(controls->maximiseButton()->toolTip(), "Maximise");
    for (ResizeGrip* grip : m_window->grips())
        EXPECT_TRUE(grip->isVisible());

    QTest::mouseClick(controls->closeButton(), Qt::LeftButton);
    // Closing only hides the window. The fixture still owns it and destroys it later.
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(MainWindowTest, DoubleClickOnTheHeaderMaximisesAndRestores)
{
    QWidget* header = m_window->content()->header();
    const QPoint empty(header->width() / 2, header->height() / 2);
    // The same gesture toggles both ways, so the second one is sent only after the window has
    // really become maximised.
    QTest::mouseDClick(header, Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_TRUE(eventually([&] { return m_window->isMaximized(); }));
    QTest::mouseDClick(header, Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_TRUE(eventually([&] { return !m_window->isMaximized(); }));
}

TEST_F(MainWindowTest, DraggingTheHeaderMovesTheWindow)
{
    // Without a window system that moves windows (as here), the window
    // follows the pointer itself.
    QWidget* header = m_window->content()->header();
    const QPoint start = m_window->pos();
    const QPoint grab(header->width() / 2, header->height() / 2);
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, grab);
    // The points are in the header's own coordinates. The window must end up shifted by exactly
    // the pointer's distance from the press, (40, 25), not jump so that its corner meets the
    // pointer.
    QTest::mouseMove(header, grab + QPoint(40, 25));
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, grab + QPoint(40, 25));
    EXPECT_EQ(m_window->pos(), start + QPoint(40, 25));
}

TEST_F(MainWindowTest, GripsLineTheEdges)
{
    const QRect r = m_window->rect();
    for (ResizeGrip* grip : m_window->grips()) {
        // A grip may carry two edges at once, as in a corner. The checks below are therefore
        // separate ifs and not a chain, so that such a grip has to touch both of its edges.
        const Qt::Edges e = grip->edges();
        const QRect g = grip->geometry();
        SCOPED_TRACE(int(e));
        EXPECT_TRUE(r.contains(g));
        if (e & Qt::LeftEdge) {
            EXPECT_EQ(g.left(), 0);
        }
        if (e & Qt::RightEdge) {
            // QRect::right() and bottom() give the last pixel inside, so both sides of the
            // comparison count in the same way.
            EXPECT_EQ(g.right(), r.right());
        }
        if (e & Qt::TopEdge) {
            EXPECT_EQ(g.top(), 0);
        }
        if (e & Qt::BottomEdge) {
            EXPECT_EQ(g.bottom(), r.bottom());
        }
    }
    EXPECT_EQ(m_window->grips().size(), 8);
}

TEST_F(MainWindowTest, FileMenuHasThreeCommandsAndASeparatorWithTheirShortcuts)
{
    const QList<QAction*> items = m_window->menu()->fileMenu()->actions();
    // The separator is an action as well, which makes four entries for three commands.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QString::fromUtf8("Add Files\u2026"));
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(items[1]->text(), QString::fromUtf8("Export CSV\u2026"));
    EXPECT_EQ(items[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), "Clear All");
    EXPECT_EQ(items[3]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace));
    // No track has been added here, so this also says that exporting and clearing stay enabled
    // with an empty list.
    for (QAction* item : items)
        EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(m_window->menu()->actions().size(), 1); // File only
}

TEST_F(MainWindowTest, ShortcutsCallTheStoreWhileTheBarIsHidden)
{
    // Qt does not normally fire shortcuts of actions that can be reached only through a hidden
    // menu bar. This precondition makes sure that the test covers that very case.
    ASSERT_FALSE(m_window->menu()->isVisible());
    m_services.picks = {touch(m_dir.path(), "a.wav"), touch(m_dir.path(), "b.wav")};
    QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(m_services.openDialogRuns, 1);
    EXPECT_EQ(m_store->tracks().size(), 2);
    // Both analyses are finished before the export starts, so the file is written from settled
    // tracks.
    ASSERT_TRUE(eventually([this] { return m_store->pendingCount() == 0; }));

    m_services.exportTarget = QDir(m_dir.path()).absoluteFilePath("out.csv");
    QTest::keyClick(m_window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(m_services.saveDialogRuns, 1);
    // The export goes on after the key press has returned. Reading the file earlier could find it
    // missing or half written.
    ASSERT_TRUE(eventually([this] { return !m_store->exporting(); }));
    QFile written(m_services.exportTarget);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Counts line ends, not lines, so the last row must end with a newline too: one for the header
    // and one for each track make 3.
    EXPECT_EQ(written.readAll().count('\n'), 3); // header and two tracks

    QTest::keyClick(m_window.get(), Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(m_store->tracks().isEmpty());
}

TEST_F(MainWindowTest, MenuItemsCallTheStore)
{
    m_services.picks = {touch(m_dir.path(), "a.wav")};
    // Triggers the actions directly, so a failure here points to the commands and not to the
    // shortcuts.
    m_window->menu()->addFilesAction()->trigger();
    EXPECT_EQ(m_store->tracks().size(), 1);
    ASSERT_TRUE(eventually([this] { return m_store->pendingCount() == 0; }));
    m_window->menu()->exportAction()->trigger();
    EXPECT_EQ(m_services.saveDialogRuns, 1);
    m_window->menu()->clearAction()->trigger();
    EXPECT_TRUE(m_store->tracks().isEmpty());
}

TEST_F(MainWindowTest, AltShowsTheBarBesideTheWordmark)
{
    FileMenu* bar = m_window->menu();
    QTest::keyPress(m_window.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(bar->isVisible());
    const QWidget* mark = m_window->content()->header()->wordmark();
    const QRect markArea(mark->mapTo(m_window.get(), QPoint(0, 0)), mark->size());
    // right() is the last pixel of the wordmark, so the 1 leads to the first pixel beside it, from
    // which the gap is counted.
    EXPECT_EQ(bar->x(), markArea.right() + 1 + FileMenu::anchorGap);
    EXPECT_GE(bar->y(), 0);
    EXPECT_LE(bar->geometry().bottom(), Header::barHeight);
    // The lit item has the same margin on every side inside the bar's border.
    const QRect item = bar->actionGeometry(bar->fileMenu()->menuAction());
    // The last pixel of the bar is width() - 1. In a bar 60 wide with an item from 4 to 55, the
    // left margin is 4 and the right one 60 - 1 - 55 = 4.
    EXPECT_EQ(item.left(), bar->width() - 1 - item.right());
    EXPECT_EQ(item.top(), bar->height() - 1 - item.bottom());
    // The header keeps its place.
    EXPECT_EQ(m_window->content()->header()->y(), 0);
    QTest::keyRelease(m_window.get(), Qt::Key_Alt);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(MainWindowTest, TheBarHidesOnceItsMenuClosesWithNothingLeftLit)
{
    FileMenu* bar = m_window->menu();
    QMenu* file = bar->fileMenu();
    // Worked out at each call and not once up front, because the bar is still hidden at this point
    // and has to be shown before its item is clicked.
    auto fileItem = [&] { return bar->actionGeometry(file->menuAction()).center(); };

    // Alt + F, or Alt + a click on "File"; then Esc.
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "Alt + click" : "Alt + F");
        QTest::keyPress(m_window.get(), Qt::Key_Alt, Qt::AltModifier);
        ASSERT_TRUE(bar->isVisible());
        if (click)
            QTest::mouseClick(bar, Qt::LeftButton, Qt::AltModifier, fileItem());
        else
            QTest::keyClick(m_window.get(), Qt::Key_F, Qt::AltModifier);
        // Alt comes up before the menu is looked for: letting go of the key hides an idle bar, but
        // must not take an open menu with it.
        QTest::keyRelease(m_window.get(), Qt::Key_Alt);
        ASSERT_TRUE(eventually([&] { return file->isVisible(); }));
        QTest::keyClick(file, Qt::Key_Escape);
        EXPECT_TRUE(eventually([&] { return !bar->isVisible(); }));
        EXPECT_FALSE(bar->hasFocus());
        // Shown again, nothing is lit.
        QTest::keyPress(m_window.get(), Qt::Key_Alt, Qt::AltModifier);
        // A highlight left over from the closed menu would show only now, as the bar was hidden in
        // between.
        EXPECT_EQ(bar->activeAction(), nullptr);
        QTest::keyRelease(m_window.get(), Qt::Key_Alt);
        EXPECT_FALSE(bar->isVisible());
    }
}

// The open menu hangs below the whole pill, not over its lower border, and
// the bar names it in capitals like the header's other controls.
TEST_F(MainWindowTest, TheFileMenuOpensBelowItsPill)
{
    FileMenu* bar = m_window->menu();
    QMenu* file = bar->fileMenu();
    // The ampersand marks the mnemonic and is not part of the visible text, so it is dropped
    // before the comparison.
    const QString shown = QString(file->title()).remove(u'&');
    EXPECT_EQ(shown, shown.toUpper());
    QTest::keyPress(m_window.get(), Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(bar->isVisible());
    QTest::keyClick(m_window.get(), Qt::Key_F, Qt::AltModifier);
    QTest::keyRelease(m_window.get(), Qt::Key_Alt);
    ASSERT_TRUE(eventually([&] { return file->isVisible(); }));
    // The point at height() lies one row below the bar's last row, so a menu starting exactly here
    // touches the bar without covering it.
    const int pillBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
    EXPECT_GE(file->geometry().top(), pillBottom);
    // The upper limit keeps the menu from drifting away from the bar.
    EXPECT_LE(file->geometry().top(), pillBottom + FileMenu::menuGap);
    QTest::keyClick(file, Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return !bar->isVisible(); }));
}

TEST_F(MainWindowTest, WindowControlSymbolsLieOnWholePixels)
{
    WindowButton* minimise = m_window->controls()->minimiseButton();
    // Lights the group by hand, without a pointer, so that the symbol is drawn; the dot's colour
    // is read in this same state.
    minimise->setGroupHovered(true);
    const QColor dot = minimise->fillColor();
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The image is scaled in pixels and told its ratio, so the button still paints in points
        // and the test sees the pixels a screen of that scale would show.
        QImage image(QSize(WindowButton::hitSize, WindowButton::hitSize) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        minimise->render(&image);
        // Down the dot's middle: dot or stroke, nothing between. The stroke
        // is one pixel at 100 %, two at 200 %.
        const int x = image.width() / 2;
        // Three points to each side of the middle, which stays inside the dot: 6 rows are read at
        // 100 % and 12 at 200 %.
        const int inner = int(3 * scale);
        int stroke = 0;
        for (int y = image.height() / 2 - inner; y < image.height() / 2 + inner; ++y) {
            const QColor c = image.pixelColor(x, y);
            // The colours are compared exactly. A stroke lying between two pixel rows would be
            // blended into both, match neither the background nor the dot, and fail in the other
            // branch.
            if (c == Palette::bg())
                ++stroke;
            else
                EXPECT_EQ(c, dot) << "row " << y;
        }
        EXPECT_EQ(stroke, int(scale));
    }
}

TEST_F(MainWindowTest, DotsOfAnInactiveWindowStayVisible)
{
    QWidget other;
    other.show();
    other.activateWindow();
    // The fill colour depends on whether the window is active, so it is read only after the focus
    // has really gone.
    ASSERT_TRUE(eventually([&] { return !m_window->isActiveWindow(); }));
    const QColor idle = m_window->controls()->closeButton()->fillColor();
    // Over the background, at least 1.5 : 1 in luminance contrast.
    auto luminance = [](const QColor& c) {
        // Turns an sRGB channel from 0 to 1 into linear light, as the WCAG definition of relative
        // luminance asks.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        // The fill may be translucent, so it is first blended with the background by its alpha. A
        // channel of 1.0 at alpha 0.25 over 0.1 becomes 0.25 + 0.075 = 0.325.
        const QColor over = QColor::fromRgbF(c.redF() * c.alphaF() + Palette::bg().redF() * (1 - c.alphaF()),
                                             c.greenF() * c.alphaF() + Palette::bg().greenF() * (1 - c.alphaF()),
                                             c.blueF() * c.alphaF() + Palette::bg().blueF() * (1 - c.alphaF()));
        return 0.2126 * channel(over.redF()) + 0.7152 * channel(over.greenF()) + 0.0722 * channel(over.blueF());
    };
    // The dot is the numerator, so it has to be lighter than the background; a darker one would
    // give a ratio below 1 and fail.
    EXPECT_GE((luminance(idle) + 0.05) / (luminance(Palette::bg()) + 0.05), 1.5);
    // Still told apart from an active window's dots.
    other.close();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    EXPECT_NE(m_window->controls()->closeButton()->fillColor(), idle);
}

// The dots are painted again whenever the window gains or loses the focus,
// so what shows is the window's state, not the state at their last paint.
TEST_F(MainWindowTest, DotsRepaintAsTheWindowGainsAndLosesTheFocus)
{
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Adds 1 for a paint event and 0 for anything else. The filter returns false, so the
            // button still receives every event and really paints.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    WindowButton* close = m_window->controls()->closeButton();
    close->installEventFilter(&counter);
    // Without this pause, late paints from the first show could be counted as the answer to the
    // change of focus.
    QTest::qWait(50); // paints of the window's first show
    QWidget other;
    other.show();
    // Reset after the second window is shown but before it is activated, which leaves out paints
    // that have already happened.
    counter.paints = 0;
    other.activateWindow();
    ASSERT_TRUE(eventually([&] { return !m_window->isActiveWindow(); }));
    EXPECT_TRUE(eventually([&] { return counter.paints > 0; })) << "not repainted on losing the focus";
    counter.paints = 0;
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    EXPECT_TRUE(eventually([&] { return counter.paints > 0; })) << "not repainted on gaining the focus";
}

// A 1-point edge in the line colour runs round the window while it can be
// told apart from what lies behind it, and goes once the window fills the
// screen.
TEST_F(MainWindowTest, AHairlineEdgeWhileNotMaximised)
{
    // Gives the colour of the line painted over a ground. It lets QPainter do the blending on a
    // single pixel, so a translucent line is rounded as in the window itself. The painter is a
    // temporary and has finished before the pixel is read.
    auto lineOver = [](const QColor& ground) {
        QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
        one.fill(ground);
        QPainter(&one).fillRect(QRect(0, 0, 1, 1), Palette::line());
        return one.pixelColor(0, 0);
    };
    const QImage normal = m_window->grab().toImage();
    const int w = normal.width();
    const int h = normal.height();
    // Each pair holds the middle pixel of one side and its neighbour one step further in. The
    // neighbour stands for the ground under the line, which works as long as both lie on the same
    // surface.
    for (const auto& [edge, inside] : {std::pair{QPoint(0, h / 2), QPoint(1, h / 2)},
                                       std::pair{QPoint(w - 1, h / 2), QPoint(w - 2, h / 2)},
                                       std::pair{QPoint(w / 2, 0), QPoint(w / 2, 1)},
                                       std::pair{QPoint(w / 2, h - 1), QPoint(w / 2, h - 2)}}) {
        SCOPED_TRACE(testing::PrintToString(edge.x()) + "," + testing::PrintToString(edge.y()));
        EXPECT_EQ(normal.pixelColor(edge), lineOver(normal.pixelColor(inside)));
    }

    m_window->showMaximized();
    ASSERT_TRUE(eventually([&] { return m_window->isMaximized(); }));
    // The state can change before the new size is painted, so the repaint gets a moment before the
    // grab.
    QTest::qWait(50);
    const QImage maximised = m_window->grab().toImage();
    // With no line drawn, the outermost pixel is the same as the one beside it.
    EXPECT_EQ(maximised.pixelColor(0, maximised.height() / 2), maximised.pixelColor(1, maximised.height() / 2));
}

TEST_F(MainWindowTest, MaximisingWithTheDotLeavesNoHoverBehind)
{
    WindowButton* maximise = m_window->controls()->maximiseButton();
    const QPoint onDot = maximise->mapToGlobal(maximise->rect().center());
    // Both the cursor and a move event are needed: the event lights the dot, and the cursor's
    // position is what the window can still ask for after the dot has moved away.
    QCursor::setPos(onDot);
    QTest::mouseMove(maximise, maximise->rect().center());
    // The hover must be seen lit first, or the check at the end would pass without anything having
    // been cleared.
    ASSERT_TRUE(eventually([&] { return maximise->isHovered() && maximise->isGroupHovered(); }));
    QTest::mouseClick(maximise, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return m_window->isMaximized(); }));
    // The pointer has not moved; the dot has.
    EXPECT_TRUE(eventually([&] { return !maximise->isHovered() && !maximise->isGroupHovered(); }));
}

// Minimising with the dot takes the window from under the pointer (the
// desktop sends the window a leave); it comes back with nothing lit, though
// the platform's last pointer position (all Wayland tells a client) is
// still on the dot.
TEST_F(MainWindowTest, ComingBackFromMinimisedLeavesNoHoverBehind)
{
    WindowButton* minimise = m_window->controls()->minimiseButton();
    QCursor::setPos(minimise->mapToGlobal(minimise->rect().center()));
    QTest::mouseMove(minimise, minimise->rect().center());
    ASSERT_TRUE(eventually([&] { return minimise->isHovered() && minimise->isGroupHovered(); }));
    QTest::mouseClick(minimise, Qt::LeftButton);
    // Delivered synchronously, so the leave has been handled when the call returns and the next
    // line can check it without waiting.
    QWindowSystemInterface::handleLeaveEvent<QWindowSystemInterface::SynchronousDelivery>(m_window->windowHandle());
    ASSERT_FALSE(m_window->underMouse());

    m_window->showNormal();
    // A fixed wait and not eventually(): the dot is already unlit, so polling would succeed at
    // once and miss a hover that comes back a little later.
    QTest::qWait(20);
    EXPECT_FALSE(minimise->isHovered());
    EXPECT_FALSE(minimise->isGroupHovered());
    EXPECT_EQ(minimise->fillColor(), m_window->controls()->closeButton()->fillColor());
}

} // namespace

namespace {

// Adds three tracks to the shown window, so that rows lie under its left edge. Their analysis is
// not waited for, and the tests use only the rows and the selection.
class MainWindowWithTracks : public MainWindowTest {
protected:
    MainWindowWithTracks()
    {
        m_store->add({touch(m_dir.path(), "a.wav"), touch(m_dir.path(), "b.wav"), touch(m_dir.path(), "c.wav")});
        // Lets the event loop run, so that pending layout work is done before a test looks for a
        // row by its position.
        QTest::qWait(20);
    }
    // Needs an exact match: asking for the left edge does not return a corner grip that includes
    // it. The result is null if no grip has just these edges.
    ResizeGrip* grip(Qt::Edges edges) const
    {
        for (ResizeGrip* g : m_window->grips())
            if (g->edges() == edges)
                return g;
        return nullptr;
    }
};

TEST_F(MainWindowWithTracks, AClickOnTheLeftGripReachesTheRowUnderIt)
{
    // The second row's middle, 3 points from the window's left edge: under the grip.
    const QPoint rowTwo(3, Header::barHeight + 1 + 54 + 27);
    // Makes sure that the grip really covers this point. Otherwise the click would hit the row
    // directly and prove nothing about the grip passing it on.
    ASSERT_EQ(m_window->childAt(rowTwo), grip(Qt::LeftEdge));
    // Sent to the native window and not to a widget, so Qt looks up the receiver by position, as
    // it does for a real click.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, rowTwo);
    EXPECT_EQ(m_store->selection(), m_store->tracks()[1]->id());
}

TEST_F(MainWindowWithTracks, ADragOnTheLeftGripStillResizes)
{
    // Without a window system that resizes windows (as here), the window
    // follows the pointer itself.
    ResizeGrip* left = grip(Qt::LeftEdge);
    const QRect start = m_window->geometry();
    // Two points in from the window's left edge and halfway down the grip, far from the corners.
    const QPoint at(2, left->height() / 2);
    QTest::mousePress(left, Qt::LeftButton, {}, at);
    QTest::mouseMove(left, at - QPoint(40, 0));
    QTest::mouseRelease(left, Qt::LeftButton, {}, at - QPoint(40, 0));
    // Only the left edge moves, by 40 points, while the right one stays: a window 1040 wide
    // becomes 1080 wide.
    EXPECT_EQ(m_window->geometry(), start.adjusted(-40, 0, 0, 0));
    // The first track is still selected, so a drag is not also passed on as a click to the row
    // below.
    EXPECT_EQ(m_store->selection(), m_store->tracks()[0]->id());
}

} // namespace

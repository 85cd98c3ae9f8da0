/*
 * Drives a real main window over a store whose services are faked. The fixture makes the store,
 * builds the window on it and waits until the window is active; the tests then send mouse and key
 * events or trigger menu actions, and read the outcome from the window, the store and the fakes'
 * counters. State changes that arrive through the event loop are waited for, not read at once. The
 * resize arithmetic is tested without a window.
 */
#include "AppFakes.h"
#include "ContentView.h"
#include "FileMenu.h"
#include "Header.h"
#include "MainWindow.h"
#include "ResizeGrip.h"
#include "WindowControls.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MainWindowTest : public testing::Test {
protected:
    MainWindowTest()
    {
        m_store = m_services.makeStore();
        // The window is built on a reference to the store, so the store has to exist first and
        // outlive it.
        m_window = std::make_unique<MainWindow>(*m_store);
        m_window->show();
        m_window->activateWindow();
        // Key shortcuts reach only an active window. EXPECT is used because ASSERT returns from
        // the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    ~MainWindowTest() override
    {
        // The window goes first, while the store it refers to is still there. The members are
        // destroyed only after this body, so the analyses are released with the store still alive.
        m_window.reset();
        m_services.releaseSlowAnalyses();
    }

    // Members are destroyed in reverse order: the store goes before the services that made it, and
    // the folder last.
    QTemporaryDir m_dir;
    FakeStoreServices m_services;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(MainWindowTest, OneFramelessWindowOfTheGivenSizes)
{
    EXPECT_EQ(m_window->windowTitle(), "ZOVRA");
    EXPECT_EQ(m_window->size(), QSize(1040, 680));
    EXPECT_EQ(m_window->minimumSize(), QSize(880, 600));
    EXPECT_TRUE(m_window->windowFlags() & Qt::FramelessWindowHint);
    // The content reaches the top edge.
    EXPECT_EQ(m_window->content()->geometry(), m_window->rect());

    // Both sides are below the minimum, so the window stops at 880 by 600 instead of taking the
    // size asked for.
    m_window->resize(500, 300);
    EXPECT_EQ(m_window->size(), QSize(880, 600));
}

TEST_F(MainWindowTest, ControlsSitInTheHeadersBlank)
{
    QWidget* blank = m_window->content()->header()->windowControlsArea();
    const QRect blankArea(blank->mapTo(m_window.get(), QPoint(0, 0)), blank->size());
    EXPECT_EQ(blankArea, QRect(0, 0, Header::controlsWidth, Header::barHeight));
    for (QWidget* button : {static_cast<QWidget*>(m_window->controls()->closeButton()),
                            static_cast<QWidget*>(m_window->controls()->minimiseButton()),
                            static_cast<QWidget*>(m_window->controls()->maximiseButton())}) {
        // Mapped to window coordinates, as the buttons and the header's blank need not share a
        // parent.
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->isMaximized(); }));
    EXPECT_EQ(controls->maximiseButton()->toolTip(), "Restore");
    // A maximised window has no edges to drag, so its grips are hidden until it is restored.
    for (ResizeGrip* grip : m_window->grips())
        EXPECT_FALSE(grip->isVisible());

    QTest::mouseClick(controls->maximiseButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_window->isMaximized(); }));
    EXPECT_EQ(controls->maximiseButton()->toolTip(), "Maximise");
    for (ResizeGrip* grip : m_window->grips())
        EXPECT_TRUE(grip->isVisible());

    QTest::mouseClick(controls->closeButton(), Qt::LeftButton);
    // Closing only hides the window; the fixture still owns it, so it can be asked afterwards.
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(MainWindowTest, DoubleClickOnTheHeaderMaximisesAndRestores)
{
    QWidget* header = m_window->content()->header();
    const QPoint empty(header->width() / 2, header->height() / 2);
    QTest::mouseDClick(header, Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->isMaximized(); }));
    // Sent only once the window is maximised, since the same gesture does the opposite depending
    // on the state it finds.
    QTest::mouseDClick(header, Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_window->isMaximized(); }));
}

TEST_F(MainWindowTest, DraggingTheHeaderMovesTheWindow)
{
    // Without a window system that moves windows (as here), the window
    // follows the pointer itself.
    QWidget* header = m_window->content()->header();
    const QPoint start = m_window->pos();
    const QPoint grab(header->width() / 2, header->height() / 2);
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, grab);
    QTest::mouseMove(header, grab + QPoint(40, 25));
    // The point is relative to the header, which has moved by now, so on the screen it lies
    // another 40 by 25 further on. The release must not move the window again.
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, grab + QPoint(40, 25));
    EXPECT_EQ(m_window->pos(), start + QPoint(40, 25));
}

TEST_F(MainWindowTest, GripsLineTheEdges)
{
    const QRect r = m_window->rect();
    for (ResizeGrip* grip : m_window->grips()) {
        // A corner grip carries two edges and goes through both of their checks. The right and
        // bottom of a QRect are its last pixels, so in a window 1040 wide a right grip ends at
        // 1039.
        const Qt::Edges e = grip->edges();
        const QRect g = grip->geometry();
        SCOPED_TRACE(int(e));
        EXPECT_TRUE(r.contains(g));
        if (e & Qt::LeftEdge) {
            EXPECT_EQ(g.left(), 0);
        }
        if (e & Qt::RightEdge) {
            EXPECT_EQ(g.right(), r.right());
        }
        if (e & Qt::TopEdge) {
            EXPECT_EQ(g.top(), 0);
        }
        if (e & Qt::BottomEdge) {
            EXPECT_EQ(g.bottom(), r.bottom());
        }
    }
    // The loop would pass on an empty list; the count makes sure that no grip is missing.
    EXPECT_EQ(m_window->grips().size(), 8);
}

TEST(ResizeGripGeometry, ResizesFromEachEdgeAndKeepsTheMinimum)
{
    const QRect start(100, 100, 1000, 700);
    const QSize minimum(880, 600);
    // The start rectangle ends at x = 1100. Dragging its left edge by 500 would leave a width of
    // 500, so the width stays at 880 and the left edge stops at 1100 - 880 = 220. Movement across
    // an edge's direction is ignored: the right edge dragged by (50, 30) adds 50 to the width and
    // nothing to the height.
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

TEST_F(MainWindowTest, FileMenuHasThreeItemsWithTheirShortcuts)
{
    const QList<QAction*> items = m_window->menu()->fileMenu()->actions();
    // Three items and the separator, which is an action too.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QString::fromUtf8("Add Files\u2026"));
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(items[1]->text(), QString::fromUtf8("Export CSV\u2026"));
    EXPECT_EQ(items[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), "Clear All");
    EXPECT_EQ(items[3]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace));
    // Nothing has been added yet: export and clear stay enabled on an empty list.
    for (QAction* item : items)
        EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(m_window->menu()->actions().size(), 1); // File only
}

TEST_F(MainWindowTest, ShortcutsCallTheStoreWhileTheBarIsHidden)
{
    ASSERT_FALSE(m_window->menu()->isVisible());
    // What the faked open dialog will return, so it is set before the key that opens it.
    m_services.picks = {touchFile(m_dir, "a.wav"), touchFile(m_dir, "b.wav")};
    QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(m_services.openDialogRuns, 1);
    EXPECT_EQ(m_store->tracks().size(), 2);
    // The tracks are listed at once but analysed later; the export waits until none is pending.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_store->pendingCount() == 0; }, 10000));

    m_services.exportTarget = QDir(m_dir.path()).absoluteFilePath("out.csv");
    QTest::keyClick(m_window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(m_services.saveDialogRuns, 1);
    QFile written(m_services.exportTarget);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Counts line ends, so the last row must have one too: 1 + 2 = 3.
    EXPECT_EQ(written.readAll().count('\n'), 3); // header and two tracks

    QTest::keyClick(m_window.get(), Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(m_store->tracks().isEmpty());
}

TEST_F(MainWindowTest, MenuItemsCallTheStore)
{
    m_services.picks = {touchFile(m_dir, "a.wav")};
    m_window->menu()->addFilesAction()->trigger();
    EXPECT_EQ(m_store->tracks().size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_store->pendingCount() == 0; }, 10000));
    // No target is set here, so only the dialog's run is checked and no file is read.
    m_window->menu()->exportAction()->trigger();
    EXPECT_EQ(m_services.saveDialogRuns, 1);
    m_window->menu()->clearAction()->trigger();
    EXPECT_TRUE(m_store->tracks().isEmpty());
}

TEST_F(MainWindowTest, AltShowsTheBarOverTheHeader)
{
    FileMenu* bar = m_window->menu();
    QTest::keyPress(m_window.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(bar->isVisible());
    // The bar starts where the window controls end, so it does not cover them.
    EXPECT_EQ(bar->x(), Header::controlsWidth);
    EXPECT_LE(bar->geometry().bottom(), Header::barHeight);
    // The header keeps its place.
    EXPECT_EQ(m_window->content()->header()->y(), 0);
    QTest::keyRelease(m_window.get(), Qt::Key_Alt);
    EXPECT_FALSE(bar->isVisible());
}

} // namespace

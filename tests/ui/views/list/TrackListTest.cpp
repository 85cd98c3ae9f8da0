/*
 * Drives a shown TrackList through the store, mouse events and its scroll bar, and checks
 * scrolling, selection, hover, repainting and the spinner. makeList fills the store, shows the
 * list and waits until its scroll range is laid out; finishScroll waits for a running scroll to
 * end, which the tests need before reading a final position. Expected positions follow from rows
 * 54 points high in a view about 300 high. Two plain tests cover the arithmetic behind scrolling
 * and the indicator's handle.
 */
#include "tests/ui/views/ViewFixture.h"
#include "ui/views/list/RowLayout.h"
#include "ui/views/list/ScrollIndicator.h"
#include "ui/views/list/TrackList.h"
#include "ui/views/list/TrackListModel.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>

// Row and view positions are in the content's coordinates, and an empty target means stay put. A
// row that ends below the view gives rowTop + 54 - 300, so 540 gives 294; one that starts above it
// gives its own top, so 162 with the view at 170 gives 162.
TEST(ScrollTarget, SmallestMovementThatShowsTheRow)
{
    struct Case {
        int rowTop;
        int viewTop;
        std::optional<int> target;
    };
    // Rows of 54 points in a 300-point view.
    const Case cases[] = {
        {0, 0, std::nullopt},   // in view
        {216, 0, std::nullopt}, // last whole row (216 + 54 = 270)
        {270, 0, 24},           // partly below: its bottom goes to the view's bottom
        {540, 0, 294},
        {540, 500, std::nullopt},
        {108, 200, 108}, // above: its top goes to the view's top
        {162, 170, 162},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackList::scrollTarget(c.rowTop, 54, c.viewTop, 300), c.target) << c.rowTop << " " << c.viewTop;
}

class TrackListTest : public ViewFixture {
protected:
    void makeList(int rows, int height = 300)
    {
        QStringList names;
        for (int i = 0; i < rows; ++i)
            names << QStringLiteral("t%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
        add(names);
        m_list = std::make_unique<TrackList>(*m_store);
        m_list->resize(TrackList::listWidth, height);
        m_list->show();
        // Thirty rows need 1620 points, so the wait lasts until the bar has a range; five need 270
        // and fit in 300, which the second condition lets through at once.
        EXPECT_TRUE(eventually([&] { return m_list->verticalScrollBar()->maximum() > 0 || rows * 54 <= height; }));
    }
    int scroll() const { return m_list->verticalScrollBar()->value(); }
    void finishScroll()
    {
        EXPECT_TRUE(eventually([&] { return !m_list->isScrolling(); }));
    }

    std::unique_ptr<TrackList> m_list;
};

TEST_F(TrackListTest, ExistingSelectionCausesNoScrollWhenShown)
{
    QStringList names;
    for (int i = 0; i < 30; ++i)
        names << QStringLiteral("t%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
    add(names);
    m_store->setSelection(track(25).id());
    TrackList list(*m_store);
    list.resize(TrackList::listWidth, 300);
    list.show();
    // Row 25 starts at 1350, far below the view. A scroll that doesn't happen can't be awaited, so
    // the events of showing get 50 ms to start one.
    QTest::qWait(50);
    EXPECT_FALSE(list.isScrolling());
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
}

TEST_F(TrackListTest, SelectingARowOutOfViewScrollsJustEnough)
{
    makeList(30);
    m_store->setSelection(track(10).id());
    EXPECT_TRUE(m_list->isScrolling());
    finishScroll();
    // Row 10 ends at 11 * 54 = 594, which must meet the viewport's bottom edge: a viewport 300
    // high gives 294. Row 9, from 486 to 540, then lies inside.
    EXPECT_EQ(scroll(), 11 * 54 - m_list->viewport()->height());

    // Already in view: no movement.
    m_store->move(-1);
    EXPECT_FALSE(m_list->isScrolling());

    // Above the view: its top goes to the top.
    m_store->setSelection(track(2).id());
    finishScroll();
    EXPECT_EQ(scroll(), 2 * 54);
}

TEST_F(TrackListTest, AnEmptiedSelectionScrollsNothing)
{
    makeList(30);
    m_list->verticalScrollBar()->setValue(400);
    m_store->setSelection(QUuid());
    EXPECT_FALSE(m_list->isScrolling());
    EXPECT_EQ(scroll(), 400);
}

TEST_F(TrackListTest, AClickSelectsTheRowAnywhereInItsRectangle)
{
    makeList(5);
    const QRect row = m_list->visualRect(m_list->trackModel()->index(3));
    EXPECT_EQ(row.height(), 54);
    EXPECT_EQ(row.width(), TrackList::listWidth);
    for (QPoint at : {row.topLeft() + QPoint(1, 1), row.center(), row.bottomRight() - QPoint(1, 1)}) {
        // Going back to row 0 before each click keeps a click from passing on the result of the
        // one before.
        m_store->setSelection(track(0).id());
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(m_store->selection(), track(3).id());
    }
    // A secondary press does not select.
    m_store->setSelection(track(0).id());
    QTest::mouseClick(m_list->viewport(), Qt::RightButton, {}, row.center());
    EXPECT_EQ(m_store->selection(), track(0).id());
}

TEST_F(TrackListTest, SpinnerFramesRunOnlyWhileAnAnalysingRowIsInView)
{
    add({"a.mp3", "b.mp3"});
    m_list = std::make_unique<TrackList>(*m_store);
    m_list->resize(TrackList::listWidth, 300);
    m_list->show();
    EXPECT_FALSE(m_list->isSpinning());

    add({"wait.mp3"});
    EXPECT_TRUE(eventually([&] { return track(2).state() == Track::State::analyzing; }));
    EXPECT_TRUE(m_list->isSpinning());

    m_services.analyzer->open();
    EXPECT_TRUE(eventually([&] { return track(2).state() == Track::State::done; }));
    EXPECT_FALSE(m_list->isSpinning());
}

// Records the regions a widget paints.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // False passes the event on, so the widget still paints.
        return false;
    }
};

TEST_F(TrackListTest, AFinishedAnalysisRepaintsOnlyItsRow)
{
    makeList(4);
    add({"wait.mp3"});
    EXPECT_TRUE(eventually([&] { return track(4).state() == Track::State::analyzing; }));
    QTest::qWait(100); // the insertion's layout and paint are over
    PaintLog log(m_list->viewport());

    m_services.analyzer->open();
    EXPECT_TRUE(eventually([&] { return track(4).state() == Track::State::done; }));
    EXPECT_TRUE(eventually([&] { return !log.painted.isEmpty(); }));
    // One paint has arrived; the extra wait gives any further repaint time to show up in the log
    // before the row is subtracted. What remains must be an empty region.
    QTest::qWait(50);
    const QRect row = m_list->visualRect(m_list->trackModel()->index(4));
    EXPECT_EQ(log.painted.subtracted(row), QRegion()) << log.painted.boundingRect().height() << " high";
}

TEST_F(TrackListTest, HoverFollowsThePointerAndLeavesWithIt)
{
    makeList(5);
    // y = 109 is just inside row 2, which starts at 108; y = 266 below falls in row 4, from 216 to
    // 269.
    QTest::mouseMove(m_list->viewport(), QPoint(390, 54 * 2 + 1));
    EXPECT_EQ(m_list->hoveredRow(), 2);
    QTest::mouseMove(m_list->viewport(), QPoint(5, 54 * 4 + 50));
    EXPECT_EQ(m_list->hoveredRow(), 4);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_list->viewport(), &leave);
    EXPECT_EQ(m_list->hoveredRow(), -1);
}

TEST_F(TrackListTest, HoverFollowsThePointerWhenARowMenuCloses)
{
    makeList(5);
    const QPoint overRow2(200, 54 * 2 + 20);
    const QPoint overRow4(200, 54 * 4 + 20);
    QTest::mouseMove(m_list->viewport(), overRow2);
    ASSERT_EQ(m_list->hoveredRow(), 2);
    // The pointer moves while the menu holds it; no move reaches the list.
    QTimer::singleShot(50, [&] {
        QCursor::setPos(m_list->viewport()->mapToGlobal(overRow4));
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, overRow2, m_list->viewport()->mapToGlobal(overRow2));
    QApplication::sendEvent(m_list->viewport(), &click);
    EXPECT_EQ(m_list->hoveredRow(), 4);
}

TEST_F(TrackListTest, AnOverflowingListKeepsItsRowsFullWidthUnderTheIndicator)
{
    makeList(30);
    QScrollBar* bar = m_list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(m_list->viewport()->width(), TrackList::listWidth);
    EXPECT_EQ(m_list->visualRect(m_list->trackModel()->index(0)).width(), TrackList::listWidth);
    // The indicator lies over the rows' right margin, clear of the tempo.
    const QRect over(bar->mapTo(m_list.get(), QPoint()), bar->size());
    EXPECT_EQ(over.right(), TrackList::listWidth - 1);
    EXPECT_LE(over.width(), RowLayout::marginX);

    // Dragging its handle scrolls; a click beside it moves by a page.
    const ScrollIndicator::Handle handle = ScrollIndicator::handle(bar->height(), bar->minimum(), bar->maximum(),
                                                                   bar->pageStep(), bar->value());
    const QPoint grab(bar->width() / 2, handle.top + handle.length / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, grab);
    QTest::mouseMove(bar, grab + QPoint(0, 100));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grab + QPoint(0, 100));
    EXPECT_GT(scroll(), 0);
    const int dragged = scroll();
    // Height - 3 is the last point of the track, which stops 2 points before the bar's end. It
    // lies below the dragged handle, so the click pages down; the sum is capped at the maximum.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
    EXPECT_EQ(scroll(), std::min(bar->maximum(), dragged + bar->pageStep()));
}

// The handle takes pageStep / (maximum + pageStep) of the track, but at least 24 points: with 300
// and 300 that is 300 * 300 / 600 = 150. Its top moves over the length left, so value 150 gives 2
// + 150 * 150 / 300 = 77. With maximum 29700 the share is 3, raised to 24, and the top ends at 2 +
// 276 = 278.
TEST(ScrollIndicatorHandle, ShowsTheVisibleShareAndPosition)
{
    struct Case {
        int length, maximum, pageStep, value;
        ScrollIndicator::Handle expected;
    };
    // Track = length less 2 points at each end.
    const Case cases[] = {
        {304, 0, 300, 0, {2, 300}},       // nothing to scroll: the whole track
        {304, 300, 300, 0, {2, 150}},     // half shown, at the top
        {304, 300, 300, 300, {152, 150}}, // half shown, at the bottom
        {304, 300, 300, 150, {77, 150}},  // in the middle
        {304, 29700, 300, 0, {2, 24}},    // one hundredth shown: the shortest handle
        {304, 29700, 300, 29700, {278, 24}},
    };
    for (const Case& c : cases) {
        const ScrollIndicator::Handle h = ScrollIndicator::handle(c.length, 0, c.maximum, c.pageStep, c.value);
        EXPECT_EQ(h.top, c.expected.top) << c.maximum << " " << c.value;
        EXPECT_EQ(h.length, c.expected.length) << c.maximum << " " << c.value;
    }
}

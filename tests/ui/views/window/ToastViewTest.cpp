/*
 * Checks the toast pill's geometry through static functions, and its life on a ToastView that
 * follows the store's toast. Messages go in through the store, and a timer fired by hand takes
 * them away. finish() waits out the slide, so resting values are read after it, while checks made
 * during the slide come before it.
 */
#include "tests/ui/views/ViewFixture.h"
#include "ui/views/window/ToastView.h"

TEST(ToastGeometry, PillRestsFortySixPointsAboveTheBottomCentre)
{
    const QSizeF pill(120, 30);
    const QRectF rest = ToastView::pillRect(QSizeF(1040, 680), pill, 1.0);
    EXPECT_EQ(rest, QRectF(460, 680 - 46 - 30, 120, 30));
    // Hidden: moved down by its height and the gap, its top on the bottom edge.
    EXPECT_EQ(ToastView::pillRect(QSizeF(1040, 680), pill, 0.0).top(), 680);
    // The full travel is height plus gap, 30 + 46 = 76, so half progress leaves the pill 38 below
    // its resting top of 604.
    EXPECT_EQ(ToastView::pillRect(QSizeF(1040, 680), pill, 0.5).top(), 604 + 38);
}

TEST(ToastGeometry, PillPadsTheTextByFourteenAndEight)
{
    const QSizeF a = ToastView::pillSize("EXPORTED");
    const QSizeF b = ToastView::pillSize("EXPORTED!");
    EXPECT_GT(b.width(), a.width());
    // The side padding alone is 2 * 14 = 28, so a larger width shows that the text is measured
    // too.
    EXPECT_GT(a.width(), 28);
    EXPECT_EQ(a.height(), b.height());
}

class ToastViewTest : public ViewFixture {
protected:
    ToastViewTest()
    {
        m_area.resize(1040, 680);
        m_area.show();
    }
    QWidget m_area;
    // Initialised after the base and m_area, so both the store and the parent exist. The
    // constructor body resizes and shows the area with the toast already in it.
    ToastView* m_toast = new ToastView(m_store->toast(), &m_area);

    void finish()
    {
        EXPECT_TRUE(eventually([&] { return !m_toast->isAnimating(); }));
    }
};

TEST_F(ToastViewTest, MessageShowsInCapitalsAndLeavesWhenTheStoreClearsIt)
{
    EXPECT_FALSE(m_toast->isVisible());
    m_store->copy("8A");
    EXPECT_TRUE(m_toast->isVisible());
    EXPECT_EQ(m_toast->shownText(), "COPIED  8A");
    finish();
    EXPECT_EQ(m_toast->progress(), 1.0);
    const QRect pill = m_toast->geometry();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 to get the edge at 634.
    EXPECT_EQ(pill.bottom() + 1, 680 - 46);
    EXPECT_NEAR(pill.center().x(), 520, 1);

    m_services.toastTimer->fire();
    EXPECT_TRUE(m_toast->isAnimating());
    finish();
    EXPECT_FALSE(m_toast->isVisible());
}

TEST_F(ToastViewTest, ANewerMessageReplacesTheTextInPlace)
{
    m_store->toast().flash("Exported");
    finish();
    const int top = m_toast->y();
    m_store->toast().flash("Couldn't save");
    // Checked without finish(): a new text on a resting pill must not start another slide.
    EXPECT_FALSE(m_toast->isAnimating());
    EXPECT_EQ(m_toast->shownText(), "COULDN'T SAVE");
    EXPECT_EQ(m_toast->y(), top);
    EXPECT_NEAR(m_toast->width(), ToastView::pillSize("COULDN'T SAVE").width(), 1.0);
}

TEST_F(ToastViewTest, AMessageDuringTheExitComesBack)
{
    m_store->toast().flash("Exported");
    finish();
    m_services.toastTimer->fire();
    // There is no finish() after the timer fires, so the same text arrives while the pill is still
    // leaving and has to bring it back.
    m_store->toast().flash("Exported");
    finish();
    EXPECT_TRUE(m_toast->isVisible());
    EXPECT_EQ(m_toast->progress(), 1.0);
}

/*
 * Sends mouse and enter/leave events to a 640 by 600 EmptyState and counts how often the store's
 * file dialog opens. A click has to open it exactly once wherever it lands, be it on the bare
 * area, a child or the button. The remaining tests read colours and child geometry from the same
 * view.
 */
#include "tests/views/ViewFixture.h"
#include "ui/theme/MonoButton.h"
#include "ui/theme/Palette.h"
#include "ui/views/EmptyState.h"
#include "ui/views/TextLine.h"
#include "ui/views/Wheel.h"

#include <QEnterEvent>

class EmptyStateTest : public ViewFixture {
protected:
    EmptyStateTest()
    {
        m_view.resize(640, 600);
        m_view.show();
    }
    // Built from the store that the base class has already made, and destroyed before it, so the
    // reference stays valid for the view's whole life.
    EmptyState m_view{*m_store};
};

TEST_F(EmptyStateTest, AClickAnywhereOpensTheDialogOnce)
{
    for (QPoint at : {QPoint(5, 5), QPoint(320, 5), QPoint(635, 595)}) {
        const int before = m_services.openDialogRuns;
        QTest::mouseClick(&m_view, Qt::LeftButton, {}, at);
        EXPECT_EQ(m_services.openDialogRuns, before + 1) << at.x() << "," << at.y();
    }
    // On the wheel and the texts, which pass the click on to the area.
    QTest::mouseClick(m_view.wheel(), Qt::LeftButton);
    QTest::mouseClick(m_view.dropText(), Qt::LeftButton);
    // Three clicks on the area, one on the wheel and one on the text make five. A child that both
    // handled a click and passed it on would push the count higher.
    EXPECT_EQ(m_services.openDialogRuns, 5);
}

TEST_F(EmptyStateTest, TheBrowseButtonOpensTheDialogOnce)
{
    QTest::mouseClick(m_view.browseButton(), Qt::LeftButton);
    // Exactly one: the button's click must not also count as a click on the area around it.
    EXPECT_EQ(m_services.openDialogRuns, 1);
    EXPECT_EQ(m_view.browseButton()->title(), "or browse");
    EXPECT_EQ(m_view.browseButton()->color(), Palette::accent());
}

TEST_F(EmptyStateTest, OnlyALeftClickOpensTheDialog)
{
    QTest::mouseClick(&m_view, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_services.openDialogRuns, 0);
}

TEST_F(EmptyStateTest, DropAudioTurnsAccentUnderThePointer)
{
    EXPECT_EQ(m_view.dropText()->color(), Palette::text());
    // Sent by hand, so the test does not depend on where a real pointer is.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(&m_view, &enter);
    EXPECT_EQ(m_view.dropText()->color(), Palette::accent());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&m_view, &leave);
    EXPECT_EQ(m_view.dropText()->color(), Palette::text());
}

TEST_F(EmptyStateTest, GroupSitsInTheVerticalCentre)
{
    const QRect wheel = m_view.wheel()->geometry();
    EXPECT_EQ(wheel.size(), QSize(300, 300));
    // QRect::center() rounds down: a 300 wide wheel in 640 spans 170 to 469, whose centre is 319,
    // or 640 / 2 - 1.
    EXPECT_EQ(wheel.center().x(), m_view.width() / 2 - 1 + (m_view.width() % 2));
    const QRect button = m_view.browseButton()->geometry();
    // The blanks above the wheel and below the button share the rest.
    EXPECT_NEAR(wheel.top(), m_view.height() - 1 - button.bottom(), 1);
    // bottom() is the wheel's last row, so one more is taken off to count only the 34 rows between
    // wheel and text.
    EXPECT_EQ(m_view.dropText()->y() - wheel.bottom() - 1, 34);
}

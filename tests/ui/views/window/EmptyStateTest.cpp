#include "tests/ui/views/ViewFixture.h"
#include "ui/theme/MonoButton.h"
#include "ui/theme/Palette.h"
#include "ui/views/window/EmptyState.h"
#include "ui/views/shared/TextLine.h"
#include "ui/views/detail/Wheel.h"

#include <QEnterEvent>
#include <QLayout>

class EmptyStateTest : public ViewFixture {
protected:
    EmptyStateTest()
    {
        m_view.resize(640, 600);
        m_view.show();
    }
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
    EXPECT_EQ(m_services.openDialogRuns, 5);
}

TEST_F(EmptyStateTest, TheBrowseButtonOpensTheDialogOnce)
{
    QTest::mouseClick(m_view.browseButton(), Qt::LeftButton);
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
    EXPECT_EQ(wheel.center().x(), m_view.width() / 2 - 1 + (m_view.width() % 2));
    const QRect button = m_view.browseButton()->geometry();
    // The blanks above the wheel and below the button share the rest.
    EXPECT_NEAR(wheel.top(), m_view.height() - 1 - button.bottom(), 1);
    EXPECT_EQ(m_view.dropText()->y() - wheel.bottom() - 1, 34);
}

// A body shorter than the empty state's full height (on 1920 × 1080 pixels at
// 200 %, 1366 × 768 at 150 %, or shorter still) keeps every part in view and
// apart: the wheel and its gaps give way, the texts and the button keep
// their size; a roomy body shows the full 300-point wheel.
TEST_F(EmptyStateTest, ShortBodiesShrinkTheWheelAndKeepEveryPartInView)
{
    // Inside a window, as in the application: a window of its own could not
    // be made shorter than its layout's minimum.
    QWidget window;
    window.resize(640, 900);
    auto* view = new EmptyState(*m_store, &window);
    window.show();
    for (const int height : {700, 522, 462, 434, 380}) {
        SCOPED_TRACE(height);
        view->resize(640, height);
        // The wheel's new size passes through the layout.
        QTest::qWait(20);
        view->layout()->activate();
        const QRect wheel = view->wheel()->geometry();
        const QRect drop = view->dropText()->geometry();
        const QRect browse = view->browseButton()->geometry();
        EXPECT_GE(wheel.top(), 0);
        EXPECT_LT(wheel.bottom(), drop.top());
        EXPECT_LT(drop.bottom(), browse.top());
        EXPECT_LE(browse.bottom(), height - 1);
        EXPECT_EQ(wheel.width(), wheel.height());
        if (height >= 600) {
            EXPECT_EQ(wheel.height(), EmptyState::wheelSize);
        }
    }
}

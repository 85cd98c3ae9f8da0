/*
 * Checks the text button's size, its colour with and without the pointer, and when its action
 * runs. Hover is driven by synthetic enter and leave events and clicks by QTest, so the tests do
 * not depend on the real pointer. Colours are checked twice, as the button's reported state and in
 * its rendered pixels.
 */
#include "tests/support/Rendering.h"
#include "ui/theme/Label2.h"
#include "ui/theme/MonoButton.h"
#include "ui/theme/Palette.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sends the event straight to the widget, which therefore need not be shown or lie under the
// pointer.
void hover(QWidget& w, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&w, &leave);
    }
}

TEST(MonoButton, IsItsCapitalisedTitlePaddedTenBySix)
{
    MonoButton button(QStringLiteral("+ Add"));
    const QFontMetricsF metrics(Label2::trackedFont(10.5, Fonts::MonoCut::regular, 1.6));
    const QSizeF title(metrics.horizontalAdvance(QStringLiteral("+ ADD")), metrics.height());
    // Padding counts on both sides: 2 × 10 = 20 in width and 2 × 6 = 12 in height, each sum
    // rounded up to whole pixels.
    EXPECT_EQ(button.sizeHint(), QSize(int(std::ceil(title.width() + 20)), int(std::ceil(title.height() + 12))));
    EXPECT_EQ(button.color(), Palette::muted());
    // Tab reaches it; a click does not take the focus.
    EXPECT_EQ(button.focusPolicy(), Qt::TabFocus);
}

TEST(MonoButton, TurnsAccentUnderThePointerAndBackWhenItLeaves)
{
    MonoButton button(QStringLiteral("Finder"), Palette::text());
    button.resize(button.sizeHint());
    EXPECT_EQ(button.currentColor(), Palette::text());
    EXPECT_TRUE(Rendering::inkIs(Rendering::widget(button, 1), Palette::text()));

    hover(button, true);
    EXPECT_EQ(button.currentColor(), Palette::accent());
    for (double dpr : {1.0, 2.0})
        EXPECT_TRUE(Rendering::inkIs(Rendering::widget(button, dpr), Palette::accent())) << dpr;

    hover(button, false);
    EXPECT_EQ(button.currentColor(), Palette::text());
}

TEST(MonoButton, AClickAnywhereInItsPaddingRunsTheActionOnce)
{
    int runs = 0;
    MonoButton button(QStringLiteral("+ Add"), {}, [&] { ++runs; });
    button.resize(button.sizeHint());
    // Near the left edge, the top right corner and the top edge: with padding of 10 and 6, each
    // point misses the title itself.
    const QPoint points[] = {{2, button.height() / 2}, {button.width() - 2, 2}, {button.width() / 2, 1}};
    for (const QPoint& p : points) {
        QTest::mouseClick(&button, Qt::LeftButton, {}, p);
    }
    EXPECT_EQ(runs, 3);

    // Pressed inside, released outside: no click.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    // The release is still delivered to the button, so it is the position that must cancel the
    // click.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(button.width() + 20, 5));
    EXPECT_EQ(runs, 3);
}

TEST(MonoButton, ComesBackUnhoveredAfterBeingHidden)
{
    MonoButton button(QStringLiteral("Clear"));
    button.show();
    hover(button, true);
    // Without a hover to begin with, the final checks would pass without proving anything.
    ASSERT_TRUE(button.isHovered());
    // The test sends no leave event, so hiding and showing must clear the hover by themselves.
    button.hide();
    button.show();
    EXPECT_FALSE(button.isHovered());
    EXPECT_EQ(button.currentColor(), Palette::muted());
}

} // namespace

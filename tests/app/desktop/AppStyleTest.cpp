#include "app/desktop/AppStyle.h"
#include "tests/support/TestFiles.h"
#include "ui/theme/Palette.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStyleFactory>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <string>

namespace {

// The icons of the file dialogs (its tool buttons, folders, files, places)
// are drawn in the theme's muted colour alone, never the style's coloured
// pictures; message boxes and dialog buttons show none.
TEST(AppStyle, DialogIconsInThePalettesColourOrNone)
{
    AppStyle style;
    const QStyle::StandardPixmap drawn[] = {
        QStyle::SP_ArrowBack,
        QStyle::SP_ArrowForward,
        QStyle::SP_FileDialogToParent,
        QStyle::SP_FileDialogNewFolder,
        QStyle::SP_FileDialogListView,
        QStyle::SP_FileDialogDetailedView,
        QStyle::SP_DirIcon,
        QStyle::SP_FileIcon,
        QStyle::SP_DriveHDIcon,
        QStyle::SP_ComputerIcon,
        QStyle::SP_DirOpenIcon,
    };
    for (const QStyle::StandardPixmap which : drawn) {
        SCOPED_TRACE(int(which));
        const QIcon icon = style.standardIcon(which);
        ASSERT_FALSE(icon.isNull());
        const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The colour of well-covered pixels; the faint edges of the
                // strokes lose precision to the premultiplied alpha.
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                if (c.alpha() < 160)
                    continue;
                ++ink;
                const QColor muted = Palette::muted();
                EXPECT_NEAR(c.red(), muted.red(), 3) << x << "," << y;
                EXPECT_NEAR(c.green(), muted.green(), 3) << x << "," << y;
                EXPECT_NEAR(c.blue(), muted.blue(), 3) << x << "," << y;
            }
        }
        EXPECT_GT(ink, 8);
    }
    for (const QStyle::StandardPixmap none :
         {QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxWarning, QStyle::SP_DialogCancelButton,
          QStyle::SP_DialogOpenButton, QStyle::SP_DialogSaveButton}) {
        SCOPED_TRACE(int(none));
        EXPECT_TRUE(style.standardIcon(none).isNull());
    }
    EXPECT_EQ(style.styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_UnderlineShortcut), 0);
}

// A tooltip is framed as the menus are, a hairline in the faint colour round
// the panel colour, with its text set in as far as a menu item's.
TEST(AppStyle, TooltipsWearTheMenusBorderAndInsets)
{
    QApplication::setStyle(new AppStyle);
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QToolTip::showText(owner.mapToGlobal(QPoint(50, 50)), QStringLiteral("Key confidence"), &owner);
    QLabel* tip = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = qobject_cast<QLabel*>(w);
        return tip != nullptr;
    }));
    const QImage image = tip->grab().toImage();
    const int mid = image.height() / 2;
    EXPECT_EQ(image.pixelColor(0, mid).rgb(), Palette::faint().rgb());
    EXPECT_EQ(image.pixelColor(image.width() - 1, mid).rgb(), Palette::faint().rgb());
    EXPECT_EQ(image.pixelColor(image.width() / 2, 0).rgb(), Palette::faint().rgb());
    EXPECT_EQ(image.pixelColor(2, mid).rgb(), Palette::panel().rgb());
    // Where the text's ink begins and ends.
    QRect ink;
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (image.pixelColor(x, y).rgb() != Palette::panel().rgb())
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), AppStyle::tooltipInsetX - 1);
    EXPECT_LE(ink.left(), AppStyle::tooltipInsetX + 2);
    EXPECT_GE(image.width() - 1 - ink.right(), AppStyle::tooltipInsetX - 2);
    EXPECT_GE(ink.top(), AppStyle::tooltipInsetY);
    QToolTip::hideText();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

} // namespace

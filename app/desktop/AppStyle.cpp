/*
 * Wraps the Fusion style and overrides a few of its answers: standard icons, two hints, and the
 * tooltip's frame and inset. Whatever an override does not handle goes on to QProxyStyle, except
 * the built-in icons without a line drawing, which come back empty. The tooltip's look is spread
 * over three methods: pixelMetric() gives the border's width, drawPrimitive() paints it, and
 * polish() sets the space around the text.
 */
#include "app/desktop/AppStyle.h"

#include "app/desktop/LineIcon.h"
#include "ui/theme/Palette.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {
// The tooltip's border, as the menus': one point.
constexpr int tooltipBorder = 1;
} // namespace

// The proxy takes ownership of the style it is given.
AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    switch (icon) {
    case SP_ArrowBack:
    case SP_ArrowLeft:
        return LineIcon::icon(LineIcon::Kind::back);
    case SP_ArrowForward:
    case SP_ArrowRight:
        return LineIcon::icon(LineIcon::Kind::forward);
    case SP_FileDialogToParent:
    case SP_ArrowUp:
        return LineIcon::icon(LineIcon::Kind::parent);
    case SP_FileDialogNewFolder:
        return LineIcon::icon(LineIcon::Kind::newFolder);
    case SP_FileDialogListView:
        return LineIcon::icon(LineIcon::Kind::listView);
    case SP_FileDialogDetailedView:
        return LineIcon::icon(LineIcon::Kind::detailView);
    // Open, closed, linked and home folders share one drawing, so these states look alike.
    case SP_DirIcon:
    case SP_DirOpenIcon:
    case SP_DirClosedIcon:
    case SP_DirLinkIcon:
    case SP_DirLinkOpenIcon:
    case SP_DirHomeIcon:
        return LineIcon::icon(LineIcon::Kind::folder);
    case SP_FileIcon:
    case SP_FileLinkIcon:
        return LineIcon::icon(LineIcon::Kind::file);
    case SP_DriveHDIcon:
    case SP_DriveFDIcon:
    case SP_DriveCDIcon:
    case SP_DriveDVDIcon:
    case SP_DriveNetIcon:
    case SP_ComputerIcon:
    case SP_TrashIcon:
        return LineIcon::icon(LineIcon::Kind::drive);
    case SP_MessageBoxInformation:
    case SP_MessageBoxWarning:
    case SP_MessageBoxCritical:
    case SP_MessageBoxQuestion:
        return {}; // the message says it
    default:
        break;
    }
    // Every other picture of the style is in colours of its own: none.
    if (icon < SP_CustomBase)
        return {};
    // Only values from SP_CustomBase upwards get here.
    return QProxyStyle::standardIcon(icon, option, widget);
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const
{
    // Mnemonics work without their underline, which no other text of the
    // window has.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons || hint == SH_UnderlineShortcut)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // polish() reckons with the same constant; if the two differed, the text's inset would no
    // longer match tooltipInsetX and tooltipInsetY.
    if (metric == PM_ToolTipLabelFrameWidth)
        return tooltipBorder;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    if (element != PE_PanelTipLabel) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The painter belongs to the caller, so its pen and brush are put back afterwards.
    painter->save();
    painter->fillRect(option->rect, Palette::panel());
    // A pen of width 0 is cosmetic: one device pixel wide at any scale.
    painter->setPen(QPen(Palette::faint(), 0));
    painter->setBrush(Qt::NoBrush);
    // An outline reaches one unit past the rectangle's width and height, so without the -1 the
    // right and bottom lines would fall outside the label.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void AppStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // The toolkit's tooltip label keeps a margin of one point inside its
    // border; the rest of the inset comes from its contents margins.
    if (widget->inherits("QTipLabel")) {
        // One point of label margin and one of border make 2, which leaves 10 at the sides and 4
        // above and below to reach 12 and 6. The margins are set, not added to, so polishing the
        // same label again changes nothing.
        const int margin = 1 + tooltipBorder;
        widget->setContentsMargins(tooltipInsetX - margin, tooltipInsetY - margin, tooltipInsetX - margin,
                                   tooltipInsetY - margin);
    }
}

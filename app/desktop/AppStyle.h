#pragma once

#include <QProxyStyle>

// The toolkit's Fusion style in the application's own look, for what the
// window does not draw itself (dialogs, tooltips): the dialogs' icons as
// thin lines in the theme's colours, no icons on dialog buttons or in
// message boxes, and tooltips framed as the menus are, a hairline in the
// faint colour around the panel colour, their text inset as a menu item's.
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Text to the tooltip's border, in points: the menu items' side inset,
    // and the buttons' padding above and below.
    static constexpr int tooltipInsetX = 12;
    static constexpr int tooltipInsetY = 6;

    AppStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
};

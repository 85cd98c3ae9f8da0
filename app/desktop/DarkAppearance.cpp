#include "app/desktop/DarkAppearance.h"

#include "app/desktop/AppStyle.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Palette.h"

#include <QApplication>
#include <QToolTip>

QPalette DarkAppearance::palette()
{
    QPalette p;
    p.setColor(QPalette::Window, Palette::bg());
    p.setColor(QPalette::WindowText, Palette::text());
    p.setColor(QPalette::Base, Palette::panel());
    p.setColor(QPalette::AlternateBase, Palette::raised());
    p.setColor(QPalette::Text, Palette::text());
    p.setColor(QPalette::PlaceholderText, Palette::muted());
    p.setColor(QPalette::Button, Palette::raised());
    p.setColor(QPalette::ButtonText, Palette::text());
    p.setColor(QPalette::BrightText, Palette::accent());
    p.setColor(QPalette::Highlight, Palette::accent());
    p.setColor(QPalette::HighlightedText, Palette::onAccent());
    p.setColor(QPalette::Link, Palette::accent());
    p.setColor(QPalette::LinkVisited, Palette::accent());
    p.setColor(QPalette::ToolTipBase, Palette::raised());
    p.setColor(QPalette::ToolTipText, Palette::text());
    // Bevels and frames of the style.
    p.setColor(QPalette::Light, Palette::faint());
    p.setColor(QPalette::Midlight, Palette::raised());
    p.setColor(QPalette::Mid, Palette::seg());
    p.setColor(QPalette::Dark, Palette::panel());
    p.setColor(QPalette::Shadow, Palette::bg());
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, Palette::faint());
    p.setColor(QPalette::Disabled, QPalette::Highlight, Palette::faint());
    return p;
}

QFont DarkAppearance::font()
{
    return Fonts::mono(11);
}

void DarkAppearance::apply(QApplication& app)
{
    app.setStyle(new AppStyle);
    app.setPalette(palette());
    QApplication::setFont(font());
    QToolTip::setFont(font());
}

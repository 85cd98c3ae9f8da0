/*
 * Gives a QMenu a style sheet filled in from the palette. The faint colour serves three times
 * through %3: as border, disabled text and separator. QColor::name() writes #rrggbb without the
 * alpha, so a translucent colour put in here would come out opaque.
 */
#include "ui/theme/MenuLook.h"

#include "ui/theme/Palette.h"

#include <QMenu>

namespace MenuLook {

void apply(QMenu& menu)
{
    menu.setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px 0; }"
                                      "QMenu::item { padding: 5px 22px 5px 12px; background: transparent; }"
                                      "QMenu::item:selected { background: %4; color: %5; }"
                                      "QMenu::item:disabled { color: %3; }"
                                      "QMenu::separator { height: 1px; background: %3; margin: 4px 10px; }")
                           .arg(Palette::panel().name(), Palette::text().name(), Palette::faint().name(),
                                Palette::accent().name(), Palette::onAccent().name()));
}

} // namespace MenuLook

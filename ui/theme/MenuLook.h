#pragma once

class QMenu;

// The window's menus (the File menu, a row's menu) in the theme's colours:
// the panel colour inside a hairline border, the accent behind the lit item,
// a separator that shows. Their text takes the application's font.
namespace MenuLook {

void apply(QMenu& menu);

} // namespace MenuLook

#pragma once

#include <QPalette>

class QApplication;

// The application always looks dark, whatever the desktop's setting: the
// Fusion style with a palette made of the theme's colours, so that dialogs,
// menus, scroll bars and tooltips match the window.
namespace DarkAppearance {

QPalette palette();
void apply(QApplication& app);

} // namespace DarkAppearance

#pragma once

#include <QFont>
#include <QPalette>

class QApplication;

// The application always looks dark, whatever the desktop's setting: the
// Fusion style with a palette made of the theme's colours, so that dialogs,
// menus, scroll bars and tooltips match the window. Their text is in the
// window's monospaced face rather than the desktop's sans.
namespace DarkAppearance {

QPalette palette();
// What the application's text defaults to: dialogs, menus, tooltips.
QFont font();
// On X11 it also asks the window manager for dark title bars on the
// application's windows (the dialogs: the main window has none).
void apply(QApplication& app);

} // namespace DarkAppearance

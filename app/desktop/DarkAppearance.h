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
// It also asks the X11 window manager, or KWin on Wayland, for dark title
// bars on the application's framed windows (the dialogs: the main window has
// no frame).
void apply(QApplication& app);

} // namespace DarkAppearance

#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// On X11 the desktop finds a window's desktop entry, its name and icon in the
// top bar, the dock and Alt+Tab, through the window's WM_CLASS, which Qt
// makes of the program's name ("zovra"). The desktop entry is named after the
// application's id, so both parts of the class are that id, as desktops match
// a class to the entry of the same name. (Wayland carries the id itself, as
// the window's app id.)
namespace WindowClass {

// The property's value: the instance and the class, each ending in a zero byte.
QByteArray valueFor(const QString& desktopFileName);

// Sets it on the window before it is first shown; nothing off X11.
void matchDesktopEntry(QWidget& window);

} // namespace WindowClass

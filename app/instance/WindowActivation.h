#pragma once

#include <QByteArray>

class QWidget;

// Brings a shown window forward for a launch that handed its files over,
// with the token the desktop gave that launch, and makes the tokens that hand
// the focus on to another program. Desktops that prevent focus stealing only
// let a window take the focus on the user's behalf:
//
// - Wayland: the token is the launch's xdg-activation token, presented with
//   the window's surface. A launch without one (a terminal, a script) still
//   sends a request, with a token the window makes for itself: the compositor
//   does not hand it the focus for that, but tells the user the window wants
//   attention (GNOME's "is ready" notice, Plasma's task bar).
// - X11: the token is the launch's startup id. Its "_TIME" part is when the
//   user started the launch, the time the activation request carries; the
//   window also ends the launch's startup sequence, which would otherwise
//   keep the busy cursor until the desktop gives up on it. Without one the
//   window asks as well as Qt can and sets its urgency hint, which it clears
//   once it has the focus.
namespace WindowActivation {

void activate(QWidget& window, const QByteArray& token);

// A token for a program that `window` asks to come forward on the user's
// behalf (the file manager showing a file): a new xdg-activation token on
// Wayland, a startup id carrying the last user time on X11. Empty elsewhere.
QByteArray handOffToken(QWidget& window);

// The user time of an X11 startup id ("...-host_TIME1234"); 0 when it has
// none.
quint32 startupTime(const QByteArray& startupId);

// An X11 startup id for a launch this process starts: unique within it,
// saying who starts it, and ending in "_TIME" and the user's time.
QByteArray startupId(qint64 pid, const QByteArray& host, int sequence, quint32 userTime);

} // namespace WindowActivation

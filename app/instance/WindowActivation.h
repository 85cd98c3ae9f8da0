#pragma once

#include <QByteArray>

class QWidget;

// Brings a shown window forward for a launch that handed its files over,
// with the token the desktop gave that launch. Desktops that prevent focus
// stealing only let a window take the focus on the user's behalf:
//
// - Wayland: the token is the launch's activation token; Qt presents it when
//   the window asks for activation (and asks for nothing without one).
// - X11: the token is the launch's startup id. Its "_TIME" part is when the
//   user started the launch, the time the activation request carries; the
//   window also ends the launch's startup sequence, which would otherwise
//   keep the busy cursor until the desktop gives up on it.
//
// Without a token the window asks all the same, as well as the platform
// lets it.
namespace WindowActivation {

void activate(QWidget& window, const QByteArray& token);

// The user time of an X11 startup id ("...-host_TIME1234"); 0 when it has
// none.
quint32 startupTime(const QByteArray& startupId);

} // namespace WindowActivation

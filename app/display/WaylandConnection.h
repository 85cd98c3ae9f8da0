#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QSize>

class QWindow;

// Questions and requests that Qt's Wayland platform does not put to the
// compositor itself, asked on Qt's own connection (a window's surface is only
// known there) through a private event queue, so that Qt's dispatch never sees
// the objects made for them. Each call is one blocking exchange of a few round
// trips with the compositor; all of them do nothing, or answer empty, when the
// application does not run on Wayland.
namespace WaylandConnection {

bool active();

// An output as its wl_output announces it: where it lies in the compositor's
// space, its current mode in pixels and its integer scale. Read on a
// connection of its own, so that no output object of Qt's has a twin.
struct Output {
    QPoint position;
    QSize pixels;
    int scale = 1;
};
QList<Output> outputs();

// A new xdg-activation token made for `window`'s surface and the serial of
// the last input the application had, for handing the focus to another
// program (the compositor judges whether that input entitles it). Empty where
// the compositor has no xdg-activation or did not answer.
QByteArray newActivationToken(QWindow* window);

// Asks the compositor to activate `window` with `token`; a compositor that
// does not grant the focus for that token marks the window as wanting
// attention instead.
void activate(QWindow& window, const QByteArray& token);

// Tells GNOME's compositor that `dialog` is modal to the window it belongs
// to, so that it centres the dialog over that window (it places any other new
// window as it would a new application's). Nothing where the compositor does
// not speak GNOME's protocol; Plasma centres a dialog by itself.
void markModal(QWindow& dialog);

// Asks KWin to draw the title bar it gives `window` in the colour scheme of
// the file at `colourScheme`, for as long as the window lives. Nothing where
// the compositor does not speak KDE's decoration palette protocol.
void setTitleBarColours(QWindow& window, const QByteArray& colourScheme);

} // namespace WaylandConnection

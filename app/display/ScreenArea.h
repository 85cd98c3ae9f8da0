#pragma once

#include <QRect>
#include <QSize>

class QScreen;

// The area of a screen a window can use, in the points Qt lays windows out in.
//
// Qt 6.4 on a compositor that keeps its layout in pixels and scales each
// output by a whole factor (GNOME without fractional scaling) takes the
// output's layout size for points: a 1920 × 1080 panel at 200 % comes out as
// 1920 × 1080 points at a device pixel ratio of 2, twice the 960 × 540 it
// shows. The output's own mode, in pixels, tells the two apart.
//
// And a Wayland client is never told where the desktop's panels are: its
// screen's free area is the whole screen. There the area keeps room for them,
// so that a window sized to it, and its smallest size, fit beside GNOME's top
// bar (32 points) or Plasma's panel (44).
namespace ScreenArea {

enum class Panels {
    known,
    unknown,
};
inline constexpr int panelRoom = 48;

// `available` as Qt reports it for a screen of device pixel ratio `ratio`,
// whose output shows `outputPixels` (empty when unknown, as on X11): divided
// by the ratio where it is the output's size in pixels, and less `panelRoom`
// each way where the panels are unknown.
QRect usable(const QRect& available, qreal ratio, const QSize& outputPixels, Panels panels);

// The same for a screen as the running platform reports it.
QRect usable(QScreen& screen);

} // namespace ScreenArea

#pragma once

#include <QByteArray>

class Track;

namespace FileManager {

// Asks the desktop's file manager to show the track's folder with the file
// selected, handing it `startupId` (an xdg-activation token on Wayland, a
// startup id on X11) so that its window may come to the front; when no file
// manager answers, opens the folder instead. Returns at once and reports
// nothing: the answer is handled by the event loop.
void reveal(const Track& track, const QByteArray& startupId);

} // namespace FileManager

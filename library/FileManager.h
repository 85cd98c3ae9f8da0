#pragma once

class Track;

namespace FileManager {

// Asks the desktop's file manager to show the track's folder with the file
// selected; when no file manager answers, opens the folder instead. Returns
// at once and reports nothing: the answer is handled by the event loop.
void reveal(const Track& track);

} // namespace FileManager

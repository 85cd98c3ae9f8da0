#pragma once

#include <functional>

class Track;

// Shows a track's file in the desktop's file manager. The views take it as a
// value so that tests can watch the calls instead of starting a file manager.
using RevealFile = std::function<void(const Track&)>;

#pragma once

// How many analyses run at once when the user has not said: the cores less
// two, which stay free for the window, a DJ program or the rest of the
// desktop, and at least two. The window's queue and zovra-cli both use it.
namespace AnalysisWorkers {

int defaultCount(int cores);

// Analyses yield the processor to the window, a DJ program playing, a screen
// reader and the user's other programs, and still take every idle cycle.
inline constexpr int niceValue = 10;

// Moves the calling thread (Linux keeps a nice value per thread) to
// niceValue. A refusal (a process already below that) changes only the share.
void lowerThisThread();

} // namespace AnalysisWorkers

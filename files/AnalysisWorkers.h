#pragma once

// How many analyses run at once when the user has not said: the cores less
// two, which stay free for the window, a DJ program or the rest of the
// desktop, and at least two. The window's queue and zovra-cli both use it.
namespace AnalysisWorkers {

int defaultCount(int cores);

} // namespace AnalysisWorkers

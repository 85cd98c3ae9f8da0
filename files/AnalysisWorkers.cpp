/*
 * Picks how many analyses run at once and lowers a thread's priority.
 */
#include "files/AnalysisWorkers.h"

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace AnalysisWorkers {

// 8 cores give 6, 3 give 2.
int defaultCount(int cores) { return std::max(2, cores - 2); }

void lowerThisThread() { ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), niceValue); }

} // namespace AnalysisWorkers

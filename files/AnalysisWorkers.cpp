#include "files/AnalysisWorkers.h"

#include <algorithm>

namespace AnalysisWorkers {

int defaultCount(int cores) { return std::max(2, cores - 2); }

} // namespace AnalysisWorkers

#pragma once

#include <functional>

// The time animated views draw against, in seconds since 1 January 2001,
// 00:00:00 UTC. Views take a Clock so tests can hold time still.
using Clock = std::function<double()>;

namespace AnimationClock {
double secondsSinceReferenceDate();
}

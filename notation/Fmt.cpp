#include "Fmt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Fmt {

std::string bpm(double x)
{
    const double r = std::round(x); // halves away from zero
    char buf[64];
    if (std::fabs(x - r) < 0.15)
        std::snprintf(buf, sizeof buf, "%.0f", r);
    else
        std::snprintf(buf, sizeof buf, "%.1f", x);
    return buf;
}

std::string duration(double seconds)
{
    // A header may claim any length: NaN and negatives read as nothing, and
    // lengths past 10^15 s (some 30 million years) stop there rather than
    // overflow the whole-second count.
    constexpr double longest = 1e15;
    const auto s = static_cast<int64_t>(std::round(std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, longest)));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return buf;
}

} // namespace Fmt

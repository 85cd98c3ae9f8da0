#include "Fmt.h"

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
    const auto s = static_cast<int64_t>(std::round(seconds));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return buf;
}

} // namespace Fmt

#include "notation/Fmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Fmt {

std::string bpm(double x)
{
    // to_chars never looks at the C library's locale: a desktop set to a
    // decimal comma must not turn "119.7" into "119,7" (a field too many in a
    // CSV line). With a precision it rounds as "%.1f" does, ties included.
    const double r = std::round(x); // halves away from zero
    const bool whole = std::fabs(x - r) < 0.15;
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, whole ? r : x, std::chars_format::fixed, whole ? 0 : 1).ptr;
    return std::string(buf, end);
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

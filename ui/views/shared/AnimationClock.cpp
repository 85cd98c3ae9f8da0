#include "ui/views/shared/AnimationClock.h"

#include <QDateTime>

namespace AnimationClock {

double secondsSinceReferenceDate()
{
    // 2001-01-01T00:00:00Z is 978307200 s after the Unix epoch.
    constexpr double referenceDateFromUnixEpoch = 978307200.0;
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - referenceDateFromUnixEpoch;
}

} // namespace AnimationClock

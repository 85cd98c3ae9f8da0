#include "cli/ProgressLine.h"

#include <cmath>
#include <cstdio>

namespace {

// Long enough to smooth over files that finish together, short enough to
// follow a change from short to long files.
constexpr double rateWindowSeconds = 15;

QByteArray clockText(double seconds)
{
    const auto s = static_cast<long long>(std::ceil(seconds));
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    return buf;
}

} // namespace

ProgressLine::ProgressLine(qsizetype total, double startSeconds) : m_total(total)
{
    m_samples.push_back({startSeconds, 0});
}

QByteArray ProgressLine::update(qsizetype finished, double nowSeconds)
{
    if (finished != m_samples.back().finished)
        m_samples.push_back({nowSeconds, finished});
    // Keep one sample at or before the window's start as its anchor.
    while (m_samples.size() > 2 && m_samples[1].seconds <= nowSeconds - rateWindowSeconds)
        m_samples.pop_front();

    const Sample& anchor = m_samples.front();
    const double elapsed = nowSeconds - anchor.seconds;
    const qsizetype done = finished - anchor.finished;
    const double rate = (done > 0 && elapsed > 0) ? double(done) / elapsed : 0;
    return text(finished, m_total, rate);
}

QByteArray ProgressLine::text(qsizetype finished, qsizetype total, double filesPerSecond)
{
    QByteArray line = QByteArray::number(qlonglong(finished)) + '/' + QByteArray::number(qlonglong(total)) + " files";
    if (filesPerSecond <= 0 || finished >= total)
        return line;
    // Below one file a second, per minute reads better than "0.0 files/s".
    // QByteArray::number always writes a decimal point, whatever the locale.
    const QByteArray rate = filesPerSecond >= 1 ? QByteArray::number(filesPerSecond, 'f', 1) + " files/s"
                                                : QByteArray::number(filesPerSecond * 60, 'f', 1) + " files/min";
    return line + "  " + rate + "  " + clockText(double(total - finished) / filesPerSecond) + " left";
}

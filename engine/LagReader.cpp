/*
 * Reads an autocorrelation at fractional positions and scores a lag by averaging the table around
 * chosen multiples of it. The two factories fix how far comb() reaches, and comb() takes its
 * values through at().
 */
#include "engine/LagReader.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

LagReader::LagReader(std::vector<double> ac, bool circular, double limit)
    : m_ac(std::move(ac)), m_circular(circular), m_n(static_cast<double>(m_ac.size())), m_limit(limit)
{
}

LagReader LagReader::linear(std::vector<double> ac)
{
    // With 100 values the limit is 98, so p + 1 stays below 99 and still has a right neighbour.
    const double limit = static_cast<double>(static_cast<int64_t>(ac.size()) - 2);
    return {std::move(ac), false, limit};
}

LagReader LagReader::circular(std::vector<double> ac)
{
    const double limit = static_cast<double>(2 * static_cast<int64_t>(ac.size()));
    return {std::move(ac), true, limit};
}

double LagReader::at(double x) const
{
    if (m_circular)
        x = std::fmod(x, m_n);
    const double whole = std::trunc(x);
    // Negated so that NaN, which fmod gives for an empty circular table, also reads as 0.
    if (!(whole >= 0 && whole + 1 < static_cast<double>(m_ac.size())))
        return 0;
    const auto i = static_cast<size_t>(whole);
    const double f = x - whole;
    return f * m_ac[i + 1] + (1 - f) * m_ac[i];
}

double LagReader::comb(double lag, std::initializer_list<int> pulses) const
{
    double sum = 0;
    int counted = 0;
    for (int k : pulses) {
        const double p = k * lag;
        if (!(p < m_limit))
            continue;
        sum += std::max({at(p - 1), at(p), at(p + 1)});
        ++counted;
    }
    return counted ? sum / counted : 0;
}

} // namespace Engine

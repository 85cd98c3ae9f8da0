#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Engine {

// An autocorrelation read at fractional lags, in envelope frames: linear
// between neighbouring lags, 0 outside. Combs leave out the pulses at or past
// limit().
class LagReader {
public:
    // A track's autocorrelation; combs stop two lags short of its end.
    static LagReader linear(std::vector<double> ac);
    // A loop's circular autocorrelation (its length is the loop's): reads wrap
    // around, and combs reach two laps.
    static LagReader circular(std::vector<double> ac);

    [[nodiscard]] double at(double lag) const;

    // Mean over the pulses below limit() of the best of three neighbouring
    // lags around pulse x lag, so a beat a frame early or late still counts;
    // 0 when no pulse is below the limit.
    [[nodiscard]] double comb(double lag, std::initializer_list<int> pulses) const;

    [[nodiscard]] double limit() const { return m_limit; }
    [[nodiscard]] bool isCircular() const { return m_circular; }

private:
    LagReader(std::vector<double> ac, bool circular, double limit);

    std::vector<double> m_ac;
    bool m_circular;
    double m_n;
    double m_limit;
};

} // namespace Engine

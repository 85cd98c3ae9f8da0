#pragma once

#include <QByteArray>

#include <deque>

// The progress line for a terminal: "37/200 files  4.1 files/s  0:40 left"
// (per minute below one file a second).
// The rate is measured over the last few seconds, so that it follows the
// files now being analysed rather than the average since the start.
class ProgressLine {
public:
    explicit ProgressLine(qsizetype total, double startSeconds);

    // Records the count of finished files at `nowSeconds` (any clock that
    // only moves forward) and returns the text of the line.
    QByteArray update(qsizetype finished, double nowSeconds);

    // The line for given figures; rate <= 0 means not known yet.
    static QByteArray text(qsizetype finished, qsizetype total, double filesPerSecond);

private:
    struct Sample {
        double seconds;
        qsizetype finished;
    };

    qsizetype m_total;
    std::deque<Sample> m_samples; // oldest first, the run's start included
};

#pragma once

#include "cli/ProgressLine.h"

#include <QByteArray>

#include <functional>
#include <optional>

// The progress line drawn in place on standard error, a terminal that can
// redraw a line: a carriage return, the text, then erase to the line's end.
// Every other write to the terminal first clears the line and then draws it
// again. While the line is drawn, an interrupt (Ctrl+C, SIGTERM) first ends
// it with a line feed, so that the last count stays readable and the shell's
// prompt starts on a line of its own, then ends the process as the signal
// would have. The cursor itself is never hidden or moved off the line.
class ProgressLineDrawing {
public:
    using Write = std::function<void(const QByteArray&)>;
    using Clock = std::function<double()>;

    // Draws nothing unless `shown` and there are files to count.
    ProgressLineDrawing(Write err, Clock seconds, qsizetype total, bool shown);
    ~ProgressLineDrawing();
    ProgressLineDrawing(const ProgressLineDrawing&) = delete;
    ProgressLineDrawing& operator=(const ProgressLineDrawing&) = delete;

    void update(qsizetype finished);

    // Runs `write` with the line cleared, then draws the line again.
    template <class Writing>
    void around(Writing write)
    {
        clear();
        write();
        draw();
    }

    // Clears the line for good.
    void finish();

    // Whether a terminal of this TERM redraws a line: not "dumb", and not
    // unknown (unset or empty), where a carriage return and an erase code
    // would show as text.
    static bool redraws(const char* term);

private:
    void draw();
    void clear();

    Write m_err;
    Clock m_seconds;
    bool m_shown;
    std::optional<ProgressLine> m_line;
    QByteArray m_text;
};

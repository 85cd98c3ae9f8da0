#include "cli/ProgressLineDrawing.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace {

// What the handlers need, reachable from a signal handler: whether a line is
// on the terminal now, and the dispositions they replaced.
std::atomic<bool> lineDrawn{false};
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

void endLineAndStop(int signal)
{
    if (lineDrawn.load()) {
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, "\n", 1); // nothing to do if it fails
    }
    // The replaced disposition (the default: the process ends by this signal,
    // so that the shell sees 128 + its number) takes it from here.
    ::sigaction(signal, signal == SIGINT ? &previousInterrupt : &previousTerminate, nullptr);
    ::raise(signal);
}

void installHandlers()
{
    struct sigaction action {};
    action.sa_handler = endLineAndStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &previousInterrupt);
    ::sigaction(SIGTERM, &action, &previousTerminate);
}

void restoreHandlers()
{
    ::sigaction(SIGINT, &previousInterrupt, nullptr);
    ::sigaction(SIGTERM, &previousTerminate, nullptr);
}

} // namespace

ProgressLineDrawing::ProgressLineDrawing(Write err, Clock seconds, qsizetype total, bool shown)
    : m_err(std::move(err)), m_seconds(std::move(seconds)), m_shown(shown && total > 0)
{
    if (!m_shown)
        return;
    m_line.emplace(total, m_seconds());
    installHandlers();
}

ProgressLineDrawing::~ProgressLineDrawing()
{
    finish();
}

void ProgressLineDrawing::update(qsizetype finished)
{
    if (!m_shown)
        return;
    m_text = m_line->update(finished, m_seconds());
    draw();
}

void ProgressLineDrawing::finish()
{
    if (!m_shown)
        return;
    clear();
    m_text.clear();
    restoreHandlers();
    m_shown = false;
}

bool ProgressLineDrawing::redraws(const char* term)
{
    return term && *term && std::strcmp(term, "dumb") != 0;
}

void ProgressLineDrawing::draw()
{
    if (!m_shown || m_text.isEmpty())
        return;
    // Marked before it is written and cleared only once erased: a Ctrl+C
    // between the write and the mark would leave the shell's prompt after
    // the line; one the other way round costs an empty line at most.
    lineDrawn = true;
    m_err('\r' + m_text + "\x1b[K");
}

void ProgressLineDrawing::clear()
{
    if (!m_shown || m_text.isEmpty())
        return;
    m_err("\r\x1b[K");
    lineDrawn = false;
}

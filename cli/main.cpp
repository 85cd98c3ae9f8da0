#include "cli/CliCommand.h"
#include "cli/ProgressLineDrawing.h"
#include "engine/Analyze.h"
#include "files/LocalPath.h"
#include "files/PendingTemporaries.h"

#include <QThread>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// 0 when every byte got through, otherwise the errno of the write or flush
// that failed (a full disk, a pipe whose reader is gone, a closed stream).
int writeThrough(std::FILE* stream, const QByteArray& bytes)
{
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size())
        && std::fflush(stream) == 0)
        return 0;
    return errno != 0 ? errno : EIO;
}

// Closes standard output after flushing what stdio still holds: 0, or the
// errno of the flush or close that failed. A standard output that was never
// open cannot have lost anything at its close; its first write says so.
int closeThrough(std::FILE* stream)
{
    errno = 0;
    if (std::fclose(stream) == 0 || errno == EBADF)
        return 0;
    return errno != 0 ? errno : EIO;
}

} // namespace

int main(int argc, char** argv)
{
    // A reader that goes away (`zovra-cli DIR | head`) makes the next write
    // fail with EPIPE, which ends the run with status 1 and the reason like
    // any lost output, instead of killing the process without a word. Set
    // here, before any thread starts, whatever the disposition inherited.
    std::signal(SIGPIPE, SIG_IGN);
    // An interrupted --write-tags leaves no copy beside the file it was
    // writing; the file itself is then as it was.
    PendingTemporaries::removeOnInterrupt();

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(LocalPath::fromBytes(argv[i]));

    CliCommand::Console console;
    console.out = [](const QByteArray& bytes) { return writeThrough(stdout, bytes); };
    console.closeOut = [] { return closeThrough(stdout); };
    console.err = [](const QByteArray& bytes) { writeThrough(stderr, bytes); };
    console.errIsTerminal = isatty(STDERR_FILENO) == 1 && ProgressLineDrawing::redraws(std::getenv("TERM"));
    console.outIsTerminal = isatty(STDOUT_FILENO) == 1;
    console.cores = QThread::idealThreadCount();
    console.seconds = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };

    const auto analyse = [](const QString& path) {
        return Engine::analyze(LocalPath::toFileSystem(path));
    };
    return static_cast<int>(CliCommand::run(arguments, analyse, console));
}

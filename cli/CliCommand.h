#pragma once

#include "cli/OrderedRun.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// The whole of zovra-cli except the engine and the process: arguments in,
// output and exit status out, so that it runs in tests with any analyser.
namespace CliCommand {

struct Console {
    // Standard output, written through: 0, or the errno of the write or
    // flush that failed.
    std::function<int(const QByteArray&)> out;
    // Closes standard output once everything is written: 0, or the errno of
    // the flush or close that failed. A file system may take every write and
    // report a lost write-back or quota only there (NFS, SMB, FUSE).
    std::function<int()> closeOut;
    std::function<void(const QByteArray&)> err; // standard error, written through
    bool errIsTerminal = false;                 // a terminal that redraws a line: show the progress line
    bool outIsTerminal = false;                 // escape control characters in names on standard output
    int cores = 1;                              // for the default --jobs
    std::function<double()> seconds;            // monotonic clock for the progress line
};

enum class ExitStatus {
    allAnalysed = 0, // every file analysed (or already tagged), its tags as asked
    someFailed = 1,  // a file failed, a path was missing or unreadable, or tags were not written
    badUsage = 2,
    outputLost = 3, // standard output could not be written or closed: the results are not all there
};

// `arguments` without the program name.
ExitStatus run(const QStringList& arguments, const OrderedRun::Analyser& analyse, const Console& console);

} // namespace CliCommand

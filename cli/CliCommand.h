#pragma once

#include "OrderedRun.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// The whole of zovra-cli except the engine and the process: arguments in,
// output and exit status out, so that it runs in tests with any analyser.
namespace CliCommand {

struct Console {
    std::function<void(const QByteArray&)> out; // standard output, written through
    std::function<void(const QByteArray&)> err; // standard error, written through
    bool errIsTerminal = false;                 // show the progress line
    int cores = 1;                              // for the default --jobs
    std::function<double()> seconds;            // monotonic clock for the progress line
};

enum ExitStatus { allAnalysed = 0, someFailed = 1, badUsage = 2 };

// `arguments` without the program name.
int run(const QStringList& arguments, const OrderedRun::Analyser& analyse, const Console& console);

} // namespace CliCommand

#include "Analyze.h"
#include "CliCommand.h"
#include "LocalPath.h"

#include <QThread>

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

void writeThrough(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(LocalPath::fromBytes(argv[i]));

    CliCommand::Console console;
    console.out = [](const QByteArray& bytes) { writeThrough(stdout, bytes); };
    console.err = [](const QByteArray& bytes) { writeThrough(stderr, bytes); };
    console.errIsTerminal = isatty(STDERR_FILENO) == 1;
    console.cores = QThread::idealThreadCount();
    console.seconds = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };

    const auto analyse = [](const QString& path) {
        return Engine::analyze(LocalPath::toFileSystem(path));
    };
    return CliCommand::run(arguments, analyse, console);
}

// What guarding TagLib costs per file: the walk over a four-minute M4A's
// atoms that refuses trees TagLib cannot parse safely, beside the other way
// of keeping TagLib's crashes from ending a run, a child process per file
// (fork and wait alone, for a parent of 40 and of 150 MB resident).
// The file is made once with the ffmpeg command line; ZOVRA_BENCH_M4A names
// another file to use instead.

#include "cli/Mp4AtomCheck.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::filesystem::path benchFile()
{
    if (const char* given = std::getenv("ZOVRA_BENCH_M4A"))
        return given;
    const auto path = std::filesystem::temp_directory_path() / "zovra-bench-4min-256k.m4a";
    if (!std::filesystem::exists(path)) {
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i anoisesrc=color=pink:sample_rate=44100:amplitude=0.3:duration=240"
            " -ac 2 -c:a aac -b:a 256k -metadata title=Bench -f ipod '"
            + path.string() + ".part' && mv '" + path.string() + ".part' '" + path.string() + "'";
        if (std::system(command.c_str()) != 0)
            return {};
    }
    return path;
}

void atomCheck(benchmark::State& state)
{
    auto file = FileDescriptor::open(benchFile().c_str(), O_RDONLY);
    if (!file) {
        state.SkipWithError("no bench file");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Mp4AtomCheck::check(file.value()).ok());
}
BENCHMARK(atomCheck)->Unit(benchmark::kMicrosecond);

void forkPerFile(benchmark::State& state)
{
    std::vector<char> resident(std::size_t(state.range(0)) << 20);
    std::memset(resident.data(), 1, resident.size());
    for (auto _ : state) {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
    }
}
BENCHMARK(forkPerFile)->Arg(40)->Arg(150)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

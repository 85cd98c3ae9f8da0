// Decoding speed of a 10-minute 320 kbps 44.1 kHz stereo MP3, whole decode
// with each resampler, the same decode handing its blocks on without keeping
// them, the whole analysis of that file (which decodes that way), and each
// resampler alone on the same length of signal.
// The file is made once with the ffmpeg command line; ZOVRA_BENCH_MP3 names
// another file to use instead.

#include "engine/Analyze.h"
#include "engine/DecodeWithResampler.h"
#include "engine/EngineConstants.h"
#include "engine/MonoResampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace {

std::filesystem::path benchFile()
{
    if (const char* given = std::getenv("ZOVRA_BENCH_MP3"))
        return given;
    auto path = std::filesystem::temp_directory_path() / "zovra-bench-10min-320k.mp3";
    if (!std::filesystem::exists(path)) {
        // Pink noise keeps the encoder busy on every band, as music does.
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i anoisesrc=color=pink:sample_rate=44100:amplitude=0.3:duration=600"
            " -ac 2 -c:a libmp3lame -b:a 320k -f mp3 '"
            + path.string() + ".part' && mv '" + path.string()
            + ".part' '" + path.string() + "'";
        if (std::system(command.c_str()) != 0)
            return {};
    }
    return path;
}

void decodeFile(benchmark::State& state, Engine::ResamplerKind kind)
{
    const auto path = benchFile();
    if (path.empty()) {
        state.SkipWithError("cannot make the benchmark file with ffmpeg");
        return;
    }
    size_t samples = 0;
    for (auto _ : state) {
        auto result = Engine::decodeWithResampler(path, kind);
        if (!result.ok()) {
            state.SkipWithError("decode failed");
            return;
        }
        samples = result.value().samples.size();
        benchmark::DoNotOptimize(result.value().samples.data());
    }
    state.counters["samples"] = static_cast<double>(samples);
}

// Decoding alone, as the analysis decodes: every block handed on and dropped.
void decodePassing(benchmark::State& state)
{
    const auto path = benchFile();
    if (path.empty()) {
        state.SkipWithError("cannot make the benchmark file with ffmpeg");
        return;
    }
    struct Counter final : Engine::SignalSink {
        void take(std::span<const float> block) override { samples += static_cast<int64_t>(block.size()); }
        int64_t samples = 0;
    };
    for (auto _ : state) {
        Counter counter;
        if (!Engine::decodeInto(path, counter).ok()) {
            state.SkipWithError("decode failed");
            return;
        }
        benchmark::DoNotOptimize(counter.samples);
    }
}

// The whole analysis of the same file, to set against decodePassing: the
// stages should cost less than half of the decoding.
void analyzeFile(benchmark::State& state)
{
    const auto path = benchFile();
    if (path.empty()) {
        state.SkipWithError("cannot make the benchmark file with ffmpeg");
        return;
    }
    for (auto _ : state) {
        auto result = Engine::analyze(path);
        if (!result.ok()) {
            state.SkipWithError("analysis failed");
            return;
        }
        benchmark::DoNotOptimize(result.value());
    }
}

// 600 s of a 44.1 kHz mono tone through the resampler in decoder-sized blocks.
void resampleOnly(benchmark::State& state, Engine::ResamplerKind kind)
{
    constexpr double inputRate = 44100;
    constexpr size_t block = 1152; // one MP3 frame
    std::vector<float> input(static_cast<size_t>(600 * inputRate));
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / inputRate));
    std::vector<float> out;
    for (auto _ : state) {
        auto resampler = Engine::MonoResampler::create(inputRate, kind);
        size_t produced = 0;
        for (size_t at = 0; at < input.size(); at += block) {
            out.clear();
            resampler->process(std::span<const float>(input).subspan(at, std::min(block, input.size() - at)), out);
            produced += out.size();
        }
        out.clear();
        resampler->flush(out);
        benchmark::DoNotOptimize(produced += out.size());
    }
}

} // namespace

BENCHMARK_CAPTURE(decodeFile, swresample, Engine::ResamplerKind::swresample)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(decodeFile, soxr, Engine::ResamplerKind::soxr)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(decodePassing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(analyzeFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(resampleOnly, swresample, Engine::ResamplerKind::swresample)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(resampleOnly, soxr, Engine::ResamplerKind::soxr)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();

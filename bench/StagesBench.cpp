// Analysis stages on 600 s of signal (the most any file is analysed for):
//   build/bench/bench_stages
#include "engine/KeyDetection.h"
#include "engine/NoteProfile.h"
#include "engine/TempoDetection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Ten minutes of chords over a 124 BPM pulse: enough structure for every stage
// to do its full work.
const std::vector<float>& tenMinutes()
{
    // Built on the first call and kept, so every benchmark here reads the same samples and later
    // calls cost only the reference.
    static const std::vector<float> signal = [] {
        constexpr double rate = 22050;
        // 600 s at 22,050 samples a second; a change of rate or length must change this count too.
        std::vector<float> x(13'230'000);
        // About 10,669.35 samples, left unrounded so that the pulse does not drift from 124 BPM
        // over ten minutes.
        const double beat = 60.0 / 124 * rate;
        for (size_t i = 0; i < x.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double sinceBeat = std::fmod(static_cast<double>(i), beat) / rate;
            // A steady A minor triad; its peak of 0.35 plus the pulse's 0.5 stays below full
            // scale.
            double v = 0.15 * std::sin(2 * std::numbers::pi * 220.0 * t) + 0.1 * std::sin(2 * std::numbers::pi * 261.63 * t)
                       + 0.1 * std::sin(2 * std::numbers::pi * 329.63 * t);
            // The thump restarts at phase zero on each beat and fades by a factor of e every 25
            // ms, so it is gone before the next, 484 ms later.
            v += 0.5 * std::exp(-sinceBeat * 40) * std::sin(2 * std::numbers::pi * 60 * sinceBeat);
            x[i] = static_cast<float>(v);
        }
        return x;
    }();
    return signal;
}

void noteProfile(benchmark::State& state)
{
    // DoNotOptimize keeps the compiler from dropping a call whose result goes unused.
    for (auto _ : state)
        benchmark::DoNotOptimize(Engine::noteProfile(tenMinutes()));
}

void detectKey(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Engine::detectKey(tenMinutes()));
}

void onsetEnvelope(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Engine::onsetEnvelope(tenMinutes()));
}

void detectTempo(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Engine::detectTempo(tenMinutes(), 600));
}

void keyAndTempo(benchmark::State& state)
{
    // One iteration runs both detectors in turn, so the time reported is their sum.
    for (auto _ : state) {
        benchmark::DoNotOptimize(Engine::detectKey(tenMinutes()));
        benchmark::DoNotOptimize(Engine::detectTempo(tenMinutes(), 600));
    }
}

} // namespace

BENCHMARK(noteProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(detectKey)->Unit(benchmark::kMillisecond);
BENCHMARK(onsetEnvelope)->Unit(benchmark::kMillisecond);
BENCHMARK(detectTempo)->Unit(benchmark::kMillisecond);
BENCHMARK(keyAndTempo)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

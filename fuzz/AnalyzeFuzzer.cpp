// libFuzzer target: arbitrary bytes saved as a file with one of the accepted
// extensions, then decoded and analysed. Besides the sanitizers' own checks it
// stops on any outcome the engine promises never to give: a partial or
// non-finite result, more than the 600 s cap, or an analysis that disagrees
// with the decode of the same bytes (to the bit: the analysis reads the
// signal while decoding, the whole-signal functions after).

#include "engine/Analyze.h"
#include "engine/Decode.h"
#include "engine/EngineConstants.h"
#include "engine/KeyDetection.h"
#include "engine/TempoDetection.h"
#include "fuzz/FuzzInputFile.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

namespace {

using FuzzInputFile::check;

void checkDecoded(const Result<Engine::DecodedAudio>& decoded)
{
    if (!decoded) {
        check(decoded.error() == ZovraError::unreadable, "decode fails only with unreadable");
        return;
    }
    const Engine::DecodedAudio& audio = decoded.value();
    check(static_cast<int64_t>(audio.samples.size()) <= Engine::maxSamples, "decode stops at the cap");
    check(std::isfinite(audio.duration) && audio.duration >= 0, "duration is finite and not negative");
    for (const float s : audio.samples)
        check(std::isfinite(s), "decoded samples are finite");
}

void checkAnalysed(const Result<Engine::DecodedAudio>& decoded, const Result<TrackAnalysis>& analysed)
{
    if (!decoded) {
        check(!analysed && analysed.error() == ZovraError::unreadable, "undecodable bytes analyse as unreadable");
        return;
    }
    if (static_cast<int64_t>(decoded.value().samples.size()) < Engine::minSamples) {
        check(!analysed && analysed.error() == ZovraError::tooShort, "a short signal analyses as tooShort");
        return;
    }
    check(analysed.ok(), "a long enough signal is analysed");
    const TrackAnalysis& a = analysed.value();
    check(a.key.pitchClass >= 0 && a.key.pitchClass < 12 && a.alt.pitchClass >= 0 && a.alt.pitchClass < 12,
          "pitch classes within 0...11");
    check(a.key != a.alt, "runner-up differs from the key");
    check(a.keyStrength >= 0 && a.keyStrength <= 1, "key strength within 0...1");
    check(a.tonality >= 0 && a.tonality <= 1, "tonality within 0...1");
    check(std::isfinite(a.bpm) && a.bpm >= 0, "tempo finite and not negative");
    check(a.duration == decoded.value().duration, "analysis reports the decoded duration");
    const std::vector<float>& samples = decoded.value().samples;
    const Engine::KeyEstimate key = Engine::detectKey(samples);
    const TrackAnalysis whole{key.key, key.strength, key.alt, Engine::detectTempo(samples, a.duration),
                              a.duration, key.tonality};
    check(a == whole, "analysis gives exactly what the whole decoded signal gives");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInputFile::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path& input = FuzzInputFile::write(data, size);
    const Result<Engine::DecodedAudio> decoded = Engine::decode(input);
    checkDecoded(decoded);
    checkAnalysed(decoded, Engine::analyze(input));
    return 0;
}

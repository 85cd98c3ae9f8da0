#include "engine/Analyze.h"

#include "engine/Decode.h"
#include "engine/EngineConstants.h"
#include "engine/KeyDetection.h"
#include "engine/NoteProfile.h"
#include "engine/OnsetEnvelope.h"
#include "engine/TempoDetection.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace Engine {

namespace {

// Both stages take each block as it is decoded, so no analysis ever holds
// its whole signal. They are made once the file has opened: their FFT plans
// cost more than finding out that a file is not audio.
class StagesSink final : public SignalSink {
public:
    void expect(double seconds) override
    {
        notes.emplace();
        onsets.emplace();
        if (!(std::isfinite(seconds) && seconds > 0))
            return;
        const auto samples = static_cast<int64_t>(std::min(seconds * sampleRate, static_cast<double>(maxSamples)));
        notes->reserve(samples);
        onsets->reserve(samples);
    }

    void take(std::span<const float> block) override
    {
        notes->add(block);
        onsets->add(block);
        count += static_cast<int64_t>(block.size());
    }

    std::optional<NoteProfileStage> notes;
    std::optional<OnsetStage> onsets;
    int64_t count = 0;
};

} // namespace

Result<TrackAnalysis> analyze(const std::filesystem::path& path, std::stop_token stop) noexcept
{
    try {
        StagesSink stages;
        const Result<double> length = decodeInto(path, stages, std::move(stop));
        if (!length)
            return length.error();
        if (stages.count < minSamples)
            return ZovraError::tooShort;

        const double duration = length.value();
        const KeyEstimate key = keyOf(stages.notes->finish());
        const double bpm = detectTempo(stages.onsets->finish(), stages.count, duration);
        return TrackAnalysis{key.key, key.strength, key.alt, bpm, duration, key.tonality};
    } catch (...) {
        // Out of memory for the stages' outputs or an FFT plan, or anything
        // else thrown on the way: this file cannot be analysed here.
        return ZovraError::unreadable;
    }
}

} // namespace Engine

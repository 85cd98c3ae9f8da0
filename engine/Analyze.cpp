#include "Analyze.h"

#include "Decode.h"
#include "EngineConstants.h"
#include "KeyDetection.h"
#include "TempoDetection.h"

#include <new>

namespace Engine {

Result<TrackAnalysis> analyze(const std::filesystem::path& path)
{
    try {
        Result<DecodedAudio> decoded = decode(path);
        if (!decoded)
            return decoded.error();
        const std::vector<float>& samples = decoded.value().samples;
        const double duration = decoded.value().duration;
        if (static_cast<int64_t>(samples.size()) < minSamples)
            return ZovraError::tooShort;

        const KeyEstimate key = detectKey(samples);
        const double bpm = detectTempo(samples, duration);
        return TrackAnalysis{key.pc, key.minor, key.strength, key.altPc, key.altMinor, bpm, duration};
    } catch (const std::bad_alloc&) {
        // Out of memory for the signal or an FFT plan: this file cannot be analysed here.
        return ZovraError::unreadable;
    }
}

} // namespace Engine

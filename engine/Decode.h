#pragma once

#include "engine/Result.h"
#include "engine/SignalSink.h"

#include <filesystem>
#include <stop_token>
#include <vector>

namespace Engine {

// The analysis signal of one file: mono 32-bit float at sampleRate from the
// file's start, at most maxSamples of it, plus the file's whole length in
// seconds (AudioSource::length(): its exact frame count at its own rate
// where that can be known, not capped).
struct DecodedAudio {
    std::vector<float> samples;
    double duration = 0;
};

// Demuxes and decodes the main audio stream of the file (beside any video or
// cover art), averages all its channels with equal weight and resamples to
// sampleRate. The path is opened as a local file only, whatever its name looks
// like. Fails with `unreadable` when the file cannot be opened or decoded, or
// when decoding fails before any sample; an error after some samples keeps
// what was decoded. A file that opens but holds no audio gives no samples.
Result<DecodedAudio> decode(const std::filesystem::path& path);

// decode() without keeping the signal: the same samples go to `sink` block by
// block as they are decoded, and the same files fail. Gives the file's length
// in seconds, as DecodedAudio::duration. Fails with `stopped` once `stop` is
// requested, within a read of the file or a decoded frame, even while FFmpeg
// opens it.
Result<double> decodeInto(const std::filesystem::path& path, SignalSink& sink, std::stop_token stop = {});

} // namespace Engine

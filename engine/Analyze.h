#pragma once

#include "engine/Result.h"
#include "engine/TrackAnalysis.h"

#include <filesystem>
#include <stop_token>

namespace Engine {

// Decodes and analyses in one pass: the signal goes to the key and tempo
// stages block by block and is never held whole. Gives exactly what
// decode(), detectKey() and detectTempo() give for the same file.
// Re-entrant: every call owns its buffers and FFT plans. Fails with
// `unreadable` (from decoding, or whatever else goes wrong, memory included)
// or `tooShort`, or `stopped` once `stop` is requested (within a second,
// wherever decoding is); never throws, so worker threads need no guard of
// their own.
Result<TrackAnalysis> analyze(const std::filesystem::path& path, std::stop_token stop = {}) noexcept;

} // namespace Engine

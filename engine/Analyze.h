#pragma once

#include "Result.h"
#include "TrackAnalysis.h"

#include <filesystem>

namespace Engine {

// Decodes and analyses in one pass: the signal goes to the key and tempo
// stages block by block and is never held whole. Gives exactly what
// decode(), detectKey() and detectTempo() give for the same file.
// Re-entrant: every call owns its buffers and FFT plans. Fails with
// `unreadable` (from decoding) or `tooShort`.
Result<TrackAnalysis> analyze(const std::filesystem::path& path);

} // namespace Engine

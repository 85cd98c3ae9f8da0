#pragma once

#include "Result.h"
#include "TrackAnalysis.h"

#include <filesystem>

namespace Engine {

// Decode, length check, key, tempo. Re-entrant: every call owns its buffers
// and FFT plans. Fails with `unreadable` (from decoding) or `tooShort`.
Result<TrackAnalysis> analyze(const std::filesystem::path& path);

} // namespace Engine

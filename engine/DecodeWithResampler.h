#pragma once

#include "Decode.h"
#include "MonoResampler.h"

namespace Engine {

// decode() with a chosen resampler, so that benchmarks can compare them.
// decode() itself uses defaultResampler.
Result<DecodedAudio> decodeWithResampler(const std::filesystem::path& path, ResamplerKind kind);

} // namespace Engine

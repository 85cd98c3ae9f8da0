#pragma once

#include "engine/Decode.h"
#include "engine/MonoResampler.h"

namespace Engine {

// decode() and decodeInto() with a chosen resampler, so that benchmarks can
// compare them. Both themselves use defaultResampler.
Result<DecodedAudio> decodeWithResampler(const std::filesystem::path& path, ResamplerKind kind);
Result<double> decodeWithResampler(const std::filesystem::path& path, SignalSink& sink, ResamplerKind kind,
                                   std::stop_token stop = {});

} // namespace Engine

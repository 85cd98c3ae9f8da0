#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace Engine {

// Reads into.size() bytes at `offset` of a file; false when they are not all there.
using ReadAt = std::function<bool(int64_t offset, std::span<uint8_t> into)>;

// Exact frame counts that a container states beside its audio, without the
// encoder's delay and padding, for the two containers whose count FFmpeg does
// not report as such. Both read a few small blocks at fixed places and
// accept nothing outside them: absent or implausible fields give nothing.

// MP3 whose first frame is a Xing/Info tag with a frame count and a LAME
// extension (LAME and FFmpeg's encoder write one): frames x samples per frame
// - encoder delay - padding, which is what the decoder delivers.
std::optional<int64_t> mp3StatedFrames(const ReadAt& read);

// CAF with a packet table: its count of valid frames (priming and remainder
// frames excluded).
std::optional<int64_t> cafStatedFrames(const ReadAt& read);

} // namespace Engine

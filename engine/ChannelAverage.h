#pragma once

extern "C" {
#include <libavutil/frame.h>
}

#include <vector>

namespace Engine {

// Replaces `mono` with the equal-weight average of all channels of a decoded
// audio frame, as 32-bit floats (integer formats scaled to -1...1). Handles
// every interleaved and planar sample format FFmpeg decoders produce; returns
// false for any other format or a frame without channels.
bool averageChannels(const AVFrame& frame, std::vector<float>& mono);

} // namespace Engine

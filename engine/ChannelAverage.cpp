#include "engine/ChannelAverage.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Engine {

namespace {

template <class Sample>
float toFloat(Sample s);

template <> float toFloat(uint8_t s) { return (static_cast<float>(s) - 128.0f) * (1.0f / 128.0f); }
template <> float toFloat(int16_t s) { return static_cast<float>(s) * (1.0f / 32768.0f); }
template <> float toFloat(int32_t s) { return static_cast<float>(s) * (1.0f / 2147483648.0f); }
template <> float toFloat(int64_t s) { return static_cast<float>(static_cast<double>(s) * (1.0 / 9223372036854775808.0)); }
// Floating-point streams can carry NaN or infinity (a damaged file, a broken
// encoder). No sound has such a value: it is taken as silence, so that one bad
// sample neither spreads through the resampler's filter nor leaves the
// spectrum, the key and the tempo without a number. Doubles beyond the float
// range are silenced the same way.
float finiteOrSilence(float s) { return std::isfinite(s) ? s : 0.0f; }

template <> float toFloat(float s) { return finiteOrSilence(s); }
template <> float toFloat(double s)
{
    return std::isfinite(s) && std::fabs(s) <= std::numeric_limits<float>::max() ? static_cast<float>(s) : 0.0f;
}

template <class Sample>
void average(const AVFrame& frame, bool planar, std::vector<float>& mono)
{
    const int channels = frame.ch_layout.nb_channels;
    const int frames = frame.nb_samples;
    mono.assign(static_cast<size_t>(frames), 0.0f);
    if (planar) {
        for (int c = 0; c < channels; ++c) {
            const auto* in = reinterpret_cast<const Sample*>(frame.extended_data[c]);
            for (int i = 0; i < frames; ++i)
                mono[i] += toFloat(in[i]);
        }
    } else {
        const auto* in = reinterpret_cast<const Sample*>(frame.extended_data[0]);
        for (int i = 0; i < frames; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += toFloat(in[static_cast<size_t>(i) * channels + c]);
            mono[i] = sum;
        }
    }
    if (channels > 1) {
        // Summing channels near the float limit can overflow; such a frame is silenced too.
        const float weight = 1.0f / static_cast<float>(channels);
        for (float& s : mono)
            s = finiteOrSilence(s * weight);
    }
}

} // namespace

bool averageChannels(const AVFrame& frame, std::vector<float>& mono)
{
    if (frame.ch_layout.nb_channels <= 0 || frame.nb_samples < 0)
        return false;
    switch (static_cast<AVSampleFormat>(frame.format)) {
    case AV_SAMPLE_FMT_U8: average<uint8_t>(frame, false, mono); return true;
    case AV_SAMPLE_FMT_U8P: average<uint8_t>(frame, true, mono); return true;
    case AV_SAMPLE_FMT_S16: average<int16_t>(frame, false, mono); return true;
    case AV_SAMPLE_FMT_S16P: average<int16_t>(frame, true, mono); return true;
    case AV_SAMPLE_FMT_S32: average<int32_t>(frame, false, mono); return true;
    case AV_SAMPLE_FMT_S32P: average<int32_t>(frame, true, mono); return true;
    case AV_SAMPLE_FMT_S64: average<int64_t>(frame, false, mono); return true;
    case AV_SAMPLE_FMT_S64P: average<int64_t>(frame, true, mono); return true;
    case AV_SAMPLE_FMT_FLT: average<float>(frame, false, mono); return true;
    case AV_SAMPLE_FMT_FLTP: average<float>(frame, true, mono); return true;
    case AV_SAMPLE_FMT_DBL: average<double>(frame, false, mono); return true;
    case AV_SAMPLE_FMT_DBLP: average<double>(frame, true, mono); return true;
    default: return false;
    }
}

} // namespace Engine

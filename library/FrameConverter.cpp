/*
 * Resamples decoded frames with libswresample and appends the PCM to the caller's buffer. One
 * resampler serves as long as the input's format, rate and layout stay the same; on a change
 * convert() drains it before rebuild() replaces it, so the held sound keeps its place. After the
 * last frame the caller must call drain(), or the held tail is lost.
 */
#include "library/FrameConverter.h"

#include "engine/AudioSource.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <vector>

namespace {

AVSampleFormat avSampleFormat(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8: return AV_SAMPLE_FMT_U8;
    case QAudioFormat::Int16: return AV_SAMPLE_FMT_S16;
    case QAudioFormat::Int32: return AV_SAMPLE_FMT_S32;
    case QAudioFormat::Float: return AV_SAMPLE_FMT_FLT;
    // rebuild() refuses this value, so an unknown output format makes conversion fail there.
    default: return AV_SAMPLE_FMT_NONE;
    }
}

} // namespace

FrameConverter::FrameConverter(const QAudioFormat& output)
    : m_outFormat(avSampleFormat(output.sampleFormat())),
      m_outRate(output.sampleRate()),
      m_outChannels(output.channelCount()),
      m_bytesPerFrame(output.bytesPerFrame())
{
}

FrameConverter::~FrameConverter()
{
    swr_free(&m_swr);
    av_channel_layout_uninit(&m_inLayout);
}

bool FrameConverter::matches(const AVFrame& frame) const
{
    return m_swr && frame.format == m_inFormat && frame.sample_rate == m_inRate
           && av_channel_layout_compare(&frame.ch_layout, &m_inLayout) == 0;
}

bool FrameConverter::rebuild(const AVFrame& frame)
{
    swr_free(&m_swr);
    av_channel_layout_uninit(&m_inLayout);
    // Set again only once the new resampler is ready, so after a failure the next frame is not
    // taken for a match and rebuilds.
    m_inFormat = AV_SAMPLE_FMT_NONE;
    if (m_outFormat == AV_SAMPLE_FMT_NONE || m_outRate <= 0 || m_outChannels <= 0
        || !Engine::AudioSource::plausibleRate(frame.sample_rate) || frame.ch_layout.nb_channels <= 0
        || av_channel_layout_copy(&m_inLayout, &frame.ch_layout) < 0)
        return false;

    // A layout without channel positions (a raw stream's) mixes as the usual one of its size.
    AVChannelLayout inLayout{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, frame.ch_layout.nb_channels);
    else if (av_channel_layout_copy(&inLayout, &frame.ch_layout) < 0)
        return false;
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, m_outChannels);
    const int configured = swr_alloc_set_opts2(&m_swr, &outLayout, m_outFormat, m_outRate, &inLayout,
                                               static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0,
                                               nullptr);
    // Read before the uninit below, which resets the channel count to 0.
    const bool mono = inLayout.nb_channels == 1;
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (configured < 0)
        return false;
    // A mono file sounds on every output channel at its own level; the
    // resampler's default spreads it 3 dB down.
    if (mono) {
        // One row per output channel and one input column, so {1.0, 1.0} for stereo. The matrix
        // must be set before swr_init().
        const std::vector<double> everywhere(size_t(m_outChannels), 1.0);
        if (swr_set_matrix(m_swr, everywhere.data(), 1) < 0)
            return false;
    }
    if (swr_init(m_swr) < 0) {
        swr_free(&m_swr);
        return false;
    }
    m_inFormat = frame.format;
    m_inRate = frame.sample_rate;
    return true;
}

bool FrameConverter::convert(const AVFrame& frame, QByteArray& out)
{
    // An empty frame counts as converted: returning false would make the stream end here.
    if (frame.nb_samples <= 0 || !frame.extended_data)
        return true;
    if (!matches(frame)) {
        drain(out);
        if (!rebuild(frame))
            return false;
    }
    return run(&frame, out);
}

void FrameConverter::drain(QByteArray& out)
{
    if (m_swr)
        run(nullptr, out);
}

bool FrameConverter::run(const AVFrame* frame, QByteArray& out)
{
    const int inSamples = frame ? frame->nb_samples : 0;
    // An upper bound that includes samples held from earlier frames; the true count is known only
    // after swr_convert().
    const int capacity = swr_get_out_samples(m_swr, inSamples);
    if (capacity < 0)
        return false;
    if (capacity == 0)
        return true;
    const qsizetype start = out.size();
    out.resize(start + qsizetype(capacity) * m_bytesPerFrame);
    // Taken after the resize, which may move the buffer. One pointer is enough because the output
    // formats are interleaved.
    auto* target = reinterpret_cast<uint8_t*>(out.data() + start);
    const int written = swr_convert(m_swr, &target, capacity,
                                    frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inSamples);
    // Cuts off the unused room: from 100 bytes, with capacity 500 at 4 bytes a frame, `out` grows
    // to 2100 and ends at 2020 when 480 are written. An error's negative count becomes 0, which
    // restores the old size.
    out.resize(start + qsizetype(std::max(written, 0)) * m_bytesPerFrame);
    return written >= 0;
}

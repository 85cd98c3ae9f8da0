#include "AudioStream.h"

#include "LocalPath.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

AVSampleFormat avSampleFormat(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8: return AV_SAMPLE_FMT_U8;
    case QAudioFormat::Int16: return AV_SAMPLE_FMT_S16;
    case QAudioFormat::Int32: return AV_SAMPLE_FMT_S32;
    case QAudioFormat::Float: return AV_SAMPLE_FMT_FLT;
    default: return AV_SAMPLE_FMT_NONE;
    }
}

} // namespace

AudioStream::AudioStream(const QAudioFormat& format) : m_format(format) {}

AudioStream::~AudioStream()
{
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    swr_free(&m_resampler);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_container);
}

std::unique_ptr<AudioStream> AudioStream::open(const QString& path, const QAudioFormat& format)
{
    // The preview reports nothing but "can't play"; FFmpeg's notes on odd files stay unprinted.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    std::unique_ptr<AudioStream> stream(new AudioStream(format));
    if (!stream->openFile(path) || !stream->decodeMore())
        return nullptr;
    stream->QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return stream;
}

bool AudioStream::openFile(const QString& path)
{
    const AVSampleFormat outFormat = avSampleFormat(m_format.sampleFormat());
    if (outFormat == AV_SAMPLE_FMT_NONE || m_format.sampleRate() <= 0 || m_format.channelCount() <= 0)
        return false;

    // The path is a local file and nothing else: the explicit protocol keeps
    // a name such as "http:x.mp3" from being read as a network address, and
    // the whitelist stops a playlist from pointing the demuxer elsewhere.
    const QByteArray url = "file:" + LocalPath::toBytes(LocalPath::absolute(path));
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&m_container, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0 || avformat_find_stream_info(m_container, nullptr) < 0)
        return false;

    const AVCodec* decoder = nullptr;
    m_streamIndex = av_find_best_stream(m_container, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (m_streamIndex < 0 || !decoder)
        return false;
    m_codec = avcodec_alloc_context3(decoder);
    if (!m_codec
        || avcodec_parameters_to_context(m_codec, m_container->streams[m_streamIndex]->codecpar) < 0
        || avcodec_open2(m_codec, decoder, nullptr) < 0)
        return false;

    AVChannelLayout inLayout;
    if (m_codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, m_codec->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&inLayout, &m_codec->ch_layout) < 0)
        return false;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, m_format.channelCount());
    const bool mono = inLayout.nb_channels == 1;
    const int configured = swr_alloc_set_opts2(&m_resampler, &outLayout, outFormat, m_format.sampleRate(),
                                               &inLayout, m_codec->sample_fmt, m_codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (configured < 0)
        return false;
    // A mono file sounds on every output channel at its own level; the
    // resampler's default spreads it 3 dB down.
    if (mono) {
        const std::vector<double> everywhere(size_t(m_format.channelCount()), 1.0);
        if (swr_set_matrix(m_resampler, everywhere.data(), 1) < 0)
            return false;
    }
    if (swr_init(m_resampler) < 0)
        return false;

    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    return m_packet && m_frame;
}

bool AudioStream::decodeMore()
{
    while (!m_ended) {
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received == 0) {
            convert(m_frame);
            av_frame_unref(m_frame);
            return true;
        }
        if (received != AVERROR(EAGAIN)) {
            // End of stream, or a decoder that cannot go on: what the
            // resampler still holds is the last of the sound.
            m_ended = true;
            convert(nullptr);
            return m_pendingPos < m_pending.size();
        }
        if (m_draining) {
            m_ended = true;
            break;
        }
        if (av_read_frame(m_container, m_packet) < 0) {
            avcodec_send_packet(m_codec, nullptr);
            m_draining = true;
            continue;
        }
        // A damaged packet is skipped; the next one may decode again.
        if (m_packet->stream_index == m_streamIndex)
            avcodec_send_packet(m_codec, m_packet);
        av_packet_unref(m_packet);
    }
    return false;
}

void AudioStream::convert(const AVFrame* frame)
{
    const int inSamples = frame ? frame->nb_samples : 0;
    const int capacity = swr_get_out_samples(m_resampler, inSamples);
    if (capacity <= 0)
        return;
    const int bytesPerFrame = m_format.bytesPerFrame();
    if (m_pendingPos == m_pending.size()) {
        m_pending.clear();
        m_pendingPos = 0;
    }
    const qsizetype start = m_pending.size();
    m_pending.resize(start + qsizetype(capacity) * bytesPerFrame);
    auto* out = reinterpret_cast<uint8_t*>(m_pending.data() + start);
    const int written = swr_convert(m_resampler, &out, capacity,
                                    frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                    inSamples);
    m_pending.resize(start + qsizetype(std::max(written, 0)) * bytesPerFrame);
}

bool AudioStream::atEnd() const
{
    return m_ended && m_pendingPos == m_pending.size();
}

qint64 AudioStream::bytesAvailable() const
{
    return (m_pending.size() - m_pendingPos) + QIODevice::bytesAvailable();
}

qint64 AudioStream::readData(char* data, qint64 maxSize)
{
    qint64 copied = 0;
    while (copied < maxSize) {
        if (m_pendingPos == m_pending.size() && !decodeMore())
            break;
        const qint64 chunk = std::min<qint64>(maxSize - copied, m_pending.size() - m_pendingPos);
        std::memcpy(data + copied, m_pending.constData() + m_pendingPos, size_t(chunk));
        m_pendingPos += chunk;
        copied += chunk;
    }
    return copied;
}

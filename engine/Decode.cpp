#include "Decode.h"

#include "ChannelAverage.h"
#include "DecodeWithResampler.h"
#include "EngineConstants.h"
#include "FfmpegPointers.h"
#include "MonoResampler.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>

namespace Engine {

namespace {

// Nothing is logged: FFmpeg's own messages are switched off once per process.
void silenceFfmpegLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// Containers that carry audio under the accepted file names. The demuxer is
// chosen from the content; others are refused, above all playlists, concat
// lists and image sequences, which would open further files or URLs.
constexpr const char* allowedDemuxers = "wav,w64,mp3,mov,aac,loas,aiff,flac,caf,ogg";

// A rate outside this range is a corrupt header, not audio.
bool plausibleRate(int rate)
{
    return rate >= 1000 && rate <= 3'000'000;
}

// Opens the path as a local file and nothing else: the "file:" prefix keeps a
// name such as "concat:a|b", "pipe:0" or "http://host/x" from selecting another
// protocol, and the whitelist stops any demuxer from opening a non-file URL.
FormatContextPtr openLocalFile(const std::filesystem::path& path)
{
    const std::string url = "file:" + path.string();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", allowedDemuxers, 0);
    AVFormatContext* context = nullptr;
    const int rc = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    // On failure avformat_open_input has already freed the context.
    return FormatContextPtr(rc < 0 ? nullptr : context);
}

// Length in seconds as the header states it: the stream's own duration, else
// the container's. Where neither is stored (raw MP3 or ADTS without a length
// header) FFmpeg fills both with its estimate from the bit rate and file size.
double headerDuration(const AVFormatContext& format, const AVStream& stream)
{
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0 && stream.time_base.num > 0
        && stream.time_base.den > 0)
        return static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    if (format.duration != AV_NOPTS_VALUE && format.duration > 0)
        return static_cast<double>(format.duration) / AV_TIME_BASE;
    return 0;
}

// Room for the whole signal, from the header's length, never above the cap.
size_t reserveFor(double duration)
{
    const double wanted = std::isfinite(duration) && duration > 0
        ? std::floor(duration * sampleRate) + 4096
        : 4096;
    return static_cast<size_t>(std::min(wanted, static_cast<double>(maxSamples)));
}

// Turns decoded frames into the analysis signal: channel average, then the
// rate conversion of that one channel, appended up to maxSamples.
class SignalCollector {
public:
    SignalCollector(ResamplerKind kind, std::vector<float>& samples) : m_kind(kind), m_samples(samples) {}

    // False when the frame cannot be converted.
    bool add(const AVFrame& frame)
    {
        if (!plausibleRate(frame.sample_rate) || !averageChannels(frame, m_mono))
            return false;
        // A stream may change its rate midway: finish the old converter first.
        if (!m_resampler || m_resampler->inputRate() != frame.sample_rate) {
            if (!finish())
                return false;
            m_resampler = MonoResampler::create(frame.sample_rate, m_kind);
            if (!m_resampler)
                return false;
        }
        m_block.clear();
        const bool ok = m_resampler->process(m_mono, m_block);
        append();
        return ok;
    }

    // Appends what the converter still holds; false on a converter error.
    bool finish()
    {
        if (!m_resampler || full())
            return true;
        m_block.clear();
        const bool ok = m_resampler->flush(m_block);
        append();
        return ok;
    }

    [[nodiscard]] bool full() const { return static_cast<int64_t>(m_samples.size()) >= maxSamples; }

private:
    void append()
    {
        const size_t cap = static_cast<size_t>(maxSamples);
        const size_t take = std::min(cap - m_samples.size(), m_block.size());
        // A header that understates the length leaves the reserve short; grow
        // by doubling as usual, but never past the cap.
        if (m_samples.size() + take > m_samples.capacity())
            m_samples.reserve(std::min(std::max(m_samples.size() + take, 2 * m_samples.capacity()), cap));
        m_samples.insert(m_samples.end(), m_block.begin(), m_block.begin() + static_cast<std::ptrdiff_t>(take));
    }

    ResamplerKind m_kind;
    std::vector<float>& m_samples;
    std::optional<MonoResampler> m_resampler;
    std::vector<float> m_mono;
    std::vector<float> m_block;
};

} // namespace

Result<DecodedAudio> decodeWithResampler(const std::filesystem::path& path, ResamplerKind kind)
{
    silenceFfmpegLog();

    FormatContextPtr format = openLocalFile(path);
    if (!format || avformat_find_stream_info(format.get(), nullptr) < 0)
        return ZovraError::unreadable;

    const AVCodec* codec = nullptr;
    const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec)
        return ZovraError::unreadable;
    // Video and cover-art packets are skipped by the demuxer, not read.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (static_cast<int>(i) != streamIndex)
            format->streams[i]->discard = AVDISCARD_ALL;
    }
    const AVStream& stream = *format->streams[streamIndex];
    if (!plausibleRate(stream.codecpar->sample_rate) || stream.codecpar->ch_layout.nb_channels <= 0)
        return ZovraError::unreadable;

    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0)
        return ZovraError::unreadable;
    decoder->pkt_timebase = stream.time_base;
    // One thread per file: several files are decoded at the same time.
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return ZovraError::unreadable;

    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return ZovraError::unreadable;

    DecodedAudio audio;
    audio.duration = headerDuration(*format, stream);
    audio.samples.reserve(reserveFor(audio.duration));
    SignalCollector collector(kind, audio.samples);

    // A damaged packet (invalid data) is skipped: the decoder resynchronises
    // on the next one, as players do. Any other decoder or converter error
    // ends decoding; it is a failure only when no sample came out before it.
    bool sawError = false;
    bool stopped = false;
    bool inputEnded = false;
    while (!stopped) {
        int rc = 0;
        if (!inputEnded) {
            rc = av_read_frame(format.get(), packet.get());
            if (rc < 0) {
                // End of file, or a read failure mid-stream: both end the input.
                inputEnded = true;
                rc = avcodec_send_packet(decoder.get(), nullptr);
            } else if (packet->stream_index != streamIndex) {
                av_packet_unref(packet.get());
                continue;
            } else {
                rc = avcodec_send_packet(decoder.get(), packet.get());
                av_packet_unref(packet.get());
            }
            if (rc == AVERROR_INVALIDDATA) {
                sawError = true;
            } else if (rc < 0 && rc != AVERROR(EAGAIN)) {
                sawError = stopped = true;
                break;
            }
        }
        for (;;) {
            rc = avcodec_receive_frame(decoder.get(), frame.get());
            if (rc == AVERROR(EAGAIN)) {
                // Wants more input; once the input has ended there is none.
                stopped = inputEnded;
                break;
            }
            if (rc == AVERROR_EOF) {
                stopped = true;
                break;
            }
            if (rc == AVERROR_INVALIDDATA) {
                sawError = true;
                continue;
            }
            if (rc < 0) {
                sawError = stopped = true;
                break;
            }
            const bool converted = collector.add(*frame);
            av_frame_unref(frame.get());
            if (!converted) {
                sawError = stopped = true;
                break;
            }
            if (collector.full()) {
                stopped = true;
                break;
            }
        }
    }
    if (!collector.finish())
        sawError = true;

    if (audio.samples.empty() && sawError)
        return ZovraError::unreadable;
    return audio;
}

Result<DecodedAudio> decode(const std::filesystem::path& path)
{
    return decodeWithResampler(path, defaultResampler);
}

} // namespace Engine

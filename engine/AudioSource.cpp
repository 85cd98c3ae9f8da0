#include "engine/AudioSource.h"

#include "engine/StatedLength.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

namespace {

// Containers that carry audio under the accepted file names. The demuxer is
// chosen from the content; others are refused, above all playlists, concat
// lists and image sequences, which would open further files or URLs.
constexpr const char* allowedDemuxers = "wav,w64,mp3,mov,aac,loas,aiff,flac,caf,ogg";

// The demuxer's read buffer; FFmpeg's own file reader uses 32 KiB too.
constexpr int ioBufferSize = 32 * 1024;

// Process-wide settings, made once: nothing is logged, and no allocation may
// exceed the bound.
void configureFfmpeg()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
        av_max_alloc(AudioSource::maxAllocation);
    });
}

// A demuxer asks to open another file or URL (an external reference of a
// movie, a segment of a list): always refused.
int refuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

} // namespace

// The descriptor of the file being read, and the reading callbacks that the
// demuxer's I/O context calls with it. Until opened() is called, reads watch
// for a hole; once one is found or the stop is requested, every read and seek
// fails from then on, so that no loop of the demuxer goes on by retrying.
class AudioSource::File {
public:
    // Null when the path cannot be opened or is not a regular file. Opening
    // without blocking keeps a FIFO without a writer from stalling here; the
    // check is made on the descriptor itself, so what is read is what was checked.
    static std::unique_ptr<File> open(const std::filesystem::path& path, std::stop_token stop)
    {
        if (path.empty())
            return nullptr;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return nullptr;
        std::unique_ptr<File> file(new File(fd, std::move(stop)));
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
            return nullptr;
        // Asked for once a chunk by some demuxers: a system call each time
        // would be most of the cost of a header walk.
        file->m_size = static_cast<int64_t>(status.st_size);
        // Reads from a regular file ignore the flag; dropping it keeps any
        // file system that does honour it from returning EAGAIN mid-stream.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
            return nullptr;
        return file;
    }

    ~File() { ::close(m_fd); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // The stream is open: zeros are now samples, not a hole.
    void opened() { m_opening = false; }
    // Opening read into a hole.
    [[nodiscard]] bool overran() const { return m_overran; }
    [[nodiscard]] bool stopped() const { return m_stop.stop_requested(); }

    // For reading a header field without moving the demuxer's position.
    bool readAt(int64_t offset, std::span<uint8_t> into) const
    {
        size_t done = 0;
        while (done < into.size()) {
            const ssize_t n = ::pread(m_fd, into.data() + done, into.size() - done, static_cast<off_t>(offset) + done);
            if (n > 0)
                done += static_cast<size_t>(n);
            else if (n == 0 || errno != EINTR)
                return false;
        }
        return true;
    }

    static int read(void* opaque, uint8_t* buffer, int size)
    {
        auto& file = *static_cast<File*>(opaque);
        if (!file.mayGoOn())
            return AVERROR_EXIT;
        for (;;) {
            const ssize_t n = ::read(file.m_fd, buffer, static_cast<size_t>(size));
            if (n > 0) {
                if (file.m_opening && file.walksAHole(std::span<const uint8_t>(buffer, static_cast<size_t>(n))))
                    return AVERROR_EXIT;
                return static_cast<int>(n);
            }
            if (n == 0)
                return AVERROR_EOF;
            if (errno != EINTR)
                return AVERROR(errno);
        }
    }

    static int64_t seek(void* opaque, int64_t offset, int whence)
    {
        auto& file = *static_cast<File*>(opaque);
        if (!file.mayGoOn())
            return AVERROR_EXIT;
        // The size lets the demuxers bound what a header claims by what the file holds.
        if (whence & AVSEEK_SIZE)
            return file.m_size;
        const off_t at = ::lseek(file.m_fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
    }

    // FFmpeg's interrupt callback, polled by its own loops (the stream
    // probe's among them).
    static int interrupted(void* opaque) { return static_cast<File*>(opaque)->mayGoOn() ? 0 : 1; }

private:
    File(int fd, std::stop_token stop) : m_fd(fd), m_stop(std::move(stop)) {}
    [[nodiscard]] bool mayGoOn() const { return !m_overran && !m_stop.stop_requested(); }

    // Counts the zeros at the end of what was read, and notes an overrun
    // once they are too many. A seek starts no new run: reading on after a
    // skipped gap into more zeros is still a hole.
    bool walksAHole(std::span<const uint8_t> read)
    {
        const auto lastNonZero = std::find_if(read.rbegin(), read.rend(), [](uint8_t b) { return b != 0; });
        const auto trailingZeros = static_cast<int64_t>(lastNonZero - read.rbegin());
        m_zeroRun = lastNonZero == read.rend() ? m_zeroRun + trailingZeros : trailingZeros;
        m_overran = m_zeroRun > maxOpeningZeroRun;
        return m_overran;
    }

    int m_fd;
    int64_t m_size = 0;
    std::stop_token m_stop;
    bool m_opening = true;
    bool m_overran = false;
    int64_t m_zeroRun = 0;
};

void AudioSource::AvioContextFree::operator()(AVIOContext* p) const
{
    // The demuxer may have replaced the buffer given at creation.
    av_freep(&p->buffer);
    avio_context_free(&p);
}

std::unique_ptr<AudioSource> AudioSource::open(const std::filesystem::path& path, std::stop_token stop)
{
    configureFfmpeg();
    std::unique_ptr<AudioSource> source(new AudioSource);
    // A demuxer whose reads failed on a hole or a stop may still report
    // success with what it had.
    if (!source->openStreams(path, std::move(stop)) || source->m_file->overran() || source->m_file->stopped())
        return nullptr;
    source->m_file->opened();
    return source;
}

AudioSource::~AudioSource() = default;

bool AudioSource::openStreams(const std::filesystem::path& path, std::stop_token stop)
{
    m_file = File::open(path, std::move(stop));
    if (!m_file)
        return false;
    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
    if (!buffer)
        return false;
    m_io.reset(avio_alloc_context(buffer, ioBufferSize, 0, m_file.get(), &File::read, nullptr, &File::seek));
    if (!m_io) {
        av_free(buffer);
        return false;
    }

    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return false;
    context->pb = m_io.get();
    context->io_open = &refuseToOpen;
    context->interrupt_callback = {&File::interrupted, m_file.get()};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", allowedDemuxers, 0);
    av_dict_set(&options, "protocol_whitelist", "", 0);
    // The name is only a hint for probing (its extension); nothing opens it.
    const int opened = avformat_open_input(&context, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return false; // avformat_open_input has freed the context
    m_format.reset(context);

    // Pictures, video and data are never decoded, not even to probe them.
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        if (m_format->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    }
    if (avformat_find_stream_info(m_format.get(), nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    m_streamIndex = av_find_best_stream(m_format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (m_streamIndex < 0 || !codec)
        return false;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        if (static_cast<int>(i) != m_streamIndex)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    }

    const AVStream& stream = *m_format->streams[m_streamIndex];
    m_decoder.reset(avcodec_alloc_context3(codec));
    if (!m_decoder || avcodec_parameters_to_context(m_decoder.get(), stream.codecpar) < 0)
        return false;
    m_decoder->pkt_timebase = stream.time_base;
    // One thread per file: several files are decoded at the same time.
    m_decoder->thread_count = 1;
    if (avcodec_open2(m_decoder.get(), codec, nullptr) < 0)
        return false;

    m_statedSeconds = readStatedLength();
    m_packet.reset(av_packet_alloc());
    m_frame.reset(av_frame_alloc());
    return m_packet && m_frame;
}

bool AudioSource::stopped() const
{
    return m_file->stopped();
}

AudioSource::Step AudioSource::next()
{
    av_frame_unref(m_frame.get());
    for (;;) {
        // The decoder may hold many frames of a packet already read.
        if (m_file->stopped())
            return Step::end;
        const int received = avcodec_receive_frame(m_decoder.get(), m_frame.get());
        if (received == 0) {
            countDecoded(*m_frame);
            return Step::frame;
        }
        if (received == AVERROR_EOF) {
            m_reachedEnd = true;
            return Step::end;
        }
        if (received == AVERROR_INVALIDDATA) {
            m_damaged = true;
            continue;
        }
        if (received != AVERROR(EAGAIN))
            return Step::failed;
        // The decoder wants input; once the input has ended there is none.
        if (m_inputEnded) {
            m_reachedEnd = true;
            return Step::end;
        }

        int sent = 0;
        if (av_read_frame(m_format.get(), m_packet.get()) < 0) {
            // End of file, or a read failure mid-stream: both end the input,
            // and the decoder gives out what it still holds.
            m_inputEnded = true;
            sent = avcodec_send_packet(m_decoder.get(), nullptr);
        } else if (m_packet->stream_index == m_streamIndex) {
            sent = avcodec_send_packet(m_decoder.get(), m_packet.get());
            av_packet_unref(m_packet.get());
        } else {
            av_packet_unref(m_packet.get());
        }
        if (sent == AVERROR_INVALIDDATA)
            m_damaged = true;
        else if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF)
            return Step::failed;
    }
}

void AudioSource::countDecoded(const AVFrame& frame)
{
    if (frame.sample_rate != m_decodedRate) {
        m_decodedSecondsBefore = decodedLength();
        m_decodedFrames = 0;
        m_decodedRate = frame.sample_rate;
    }
    m_decodedFrames += frame.nb_samples;
}

void AudioSource::countToEnd()
{
    // Streams of frames that each describe themselves, with no index or
    // count anywhere (FLAC's only when STREAMINFO's total is missing): FFmpeg
    // can only estimate their length from the bit rate. The other containers
    // state theirs, or give an exact one from a constant bit rate (CAF's PCM)
    // or the last page (Ogg), without reading the rest of the file.
    const std::string_view demuxer = m_format->iformat->name;
    const bool unindexed = demuxer == "mp3" || demuxer == "aac" || demuxer == "loas" || demuxer == "flac";
    const AVRational timeBase = m_format->streams[m_streamIndex]->time_base;
    if (!unindexed || m_statedSeconds > 0 || m_reachedEnd || m_inputEnded || timeBase.num <= 0 || timeBase.den <= 0)
        return;
    // Frames the decoder already holds of the packets it was given.
    for (;;) {
        const int received = avcodec_receive_frame(m_decoder.get(), m_frame.get());
        if (received == 0)
            countDecoded(*m_frame);
        else if (received != AVERROR_INVALIDDATA)
            break;
    }
    av_frame_unref(m_frame.get());

    // The demuxer's parser gives each packet its duration from the frame's
    // header (1152 or 576 samples an MP3 frame, 1024 an AAC frame) in the
    // stream's time base, which holds every sample rate the stream may
    // change to. A read failure ends the count as it ends decoding.
    m_inputEnded = true;
    int64_t ticks = 0;
    while (av_read_frame(m_format.get(), m_packet.get()) >= 0) {
        const int64_t duration = m_packet->duration;
        const bool ours = m_packet->stream_index == m_streamIndex;
        av_packet_unref(m_packet.get());
        if (!ours)
            continue;
        // A packet of unknown length would make the count short: the
        // container's estimate stays.
        if (duration <= 0 || duration > INT64_MAX - ticks)
            return;
        ticks += duration;
    }
    m_countedSeconds = static_cast<double>(ticks) * av_q2d(timeBase);
    m_reachedEnd = true;
}

double AudioSource::length() const
{
    if (const double stated = statedLength(); stated > 0)
        return stated;
    if (m_reachedEnd)
        return decodedLength() + m_countedSeconds;
    return estimatedLength();
}

double AudioSource::decodedLength() const
{
    const double now = m_decodedRate > 0 ? static_cast<double>(m_decodedFrames) / m_decodedRate : 0;
    return m_decodedSecondsBefore + now;
}

double AudioSource::streamSeconds() const
{
    const AVStream& stream = *m_format->streams[m_streamIndex];
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0 && stream.time_base.num > 0
        && stream.time_base.den > 0)
        return static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    return 0;
}

double AudioSource::readStatedLength() const
{
    const std::string_view demuxer = m_format->iformat->name;
    const int rate = sampleRate();
    const auto readAt = [this](int64_t offset, std::span<uint8_t> into) { return m_file->readAt(offset, into); };
    std::optional<int64_t> frames;
    if (demuxer == "mp3")
        frames = mp3StatedFrames(readAt);
    else if (demuxer == "caf")
        frames = cafStatedFrames(readAt);
    if (demuxer == "mp3" || demuxer == "caf")
        return frames && rate > 0 ? static_cast<double>(*frames) / rate : 0;

    // These demuxers give the stream's duration as its exact frame count:
    // PCM data sizes, FLAC's STREAMINFO total (absent when a streaming
    // encoder wrote 0), MP4 sample tables trimmed by the edit list.
    const bool exact = demuxer == "wav" || demuxer == "w64" || demuxer == "aiff" || demuxer == "flac"
                       || demuxer.starts_with("mov,");
    return exact ? streamSeconds() : 0;
}

double AudioSource::statedLength() const
{
    // Some CAF writers (FFmpeg's among them) count the padding of the last
    // packet as valid; a decoder that read the file to its end and gave
    // fewer frames knows better.
    const bool cafTable = std::string_view(m_format->iformat->name) == "caf";
    if (cafTable && m_statedSeconds > 0 && m_reachedEnd && decodedLength() > 0)
        return std::min(m_statedSeconds, decodedLength());
    return m_statedSeconds;
}

double AudioSource::estimatedLength() const
{
    if (const double seconds = streamSeconds(); seconds > 0)
        return seconds;
    // Where the stream stores no length (raw MP3 or ADTS without a length
    // header) FFmpeg fills the container's with its estimate from the bit rate.
    if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        return static_cast<double>(m_format->duration) / AV_TIME_BASE;
    return 0;
}

int AudioSource::sampleRate() const
{
    return m_format->streams[m_streamIndex]->codecpar->sample_rate;
}

int AudioSource::channelCount() const
{
    return m_format->streams[m_streamIndex]->codecpar->ch_layout.nb_channels;
}

} // namespace Engine

#pragma once

#include "engine/FfmpegPointers.h"

#include <filesystem>
#include <memory>
#include <stop_token>

namespace Engine {

// The one reader of audio files: the analysis and the preview both decode
// through it, so both accept and refuse the same files.
//
// It opens a local path only, whatever the name looks like, and reads it
// through the descriptor it checked: the file is opened without blocking,
// must be a regular file on that descriptor (not a FIFO, device or folder,
// even one swapped in after a folder walk), and every byte the demuxer sees
// comes from that descriptor. Only the demuxers of the accepted formats are
// allowed, and none may open another file or URL (playlists, concat lists,
// external references). Only the best audio stream is read; cover art, video
// and data streams are discarded by the demuxer. No single allocation made
// while reading may exceed maxAllocation, so a header that lies about the size
// of its metadata cannot make the process take gigabytes. Nor can a header
// send the demuxer walking a hole of a sparse file: the WAV demuxer takes
// zeros after the data for chunks of 8 bytes each, gigabytes of them; a file
// whose opening reads more than maxOpeningZeroRun zero bytes in a row is
// refused. The file's size is the one it had at opening.
//
// A stop requested on the token given at opening makes every read and seek
// fail and FFmpeg's own loops give up, so that a withdrawn analysis ends
// within a buffer's read wherever it is, opening included; next() then ends.
//
// Frames come out as the decoder made them: each carries its own channel
// layout, sample format and rate, which may change from one frame to the next.
// Owns the descriptor and every FFmpeg object of the file; not copyable.
class AudioSource {
public:
    // Largest single allocation FFmpeg may make anywhere in the process. A
    // 35-hour AAC audiobook's packet index (24 bytes a packet, 43 packets a
    // second at 44.1 kHz) is about 130 MB; everything else an audio file
    // needs is far smaller.
    static constexpr size_t maxAllocation = size_t{160} << 20;
    // Longest run of zero bytes the demuxer may read before the stream is
    // open. Headers skip their padding by seeking (FFmpeg reads through gaps
    // under 32 KiB only), and every other chunk, atom, page or frame has
    // bytes that are not zero within far less.
    static constexpr int64_t maxOpeningZeroRun = int64_t{1} << 20;

    // A sample rate outside 1 kHz...3 MHz is a corrupt header or frame, not audio.
    static bool plausibleRate(int rate) { return rate >= 1000 && rate <= 3'000'000; }

    // Null when the path is not a readable regular file, no allowed demuxer
    // takes it without walking a hole, it has no audio stream with a
    // decoder, or `stop` was requested while opening.
    static std::unique_ptr<AudioSource> open(const std::filesystem::path& path, std::stop_token stop = {});
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    enum class Step {
        frame,  // frame() holds the next decoded frame
        end,    // the audio ended, or reading the file failed midway
        failed, // the decoder cannot go on
    };
    // Decodes the next frame. Damaged packets are skipped (the decoder
    // resynchronises on the next one, as players do) and noted in damaged().
    Step next();
    // The frame of the last `Step::frame`; valid until the next call.
    [[nodiscard]] const AVFrame& frame() const { return *m_frame; }
    // Whether a damaged packet or frame has been skipped so far.
    [[nodiscard]] bool damaged() const { return m_damaged; }
    // Whether the stop given at opening was requested: what was read since
    // may have ended early and is not the file's.
    [[nodiscard]] bool stopped() const;
    // For a reader that stops before the end: where the file is a raw
    // stream of frames that states no count of them (MP3 without a LAME tag,
    // ADTS or LATM AAC, FLAC without STREAMINFO's total), reads the rest of
    // the stream's packets without decoding them and counts their frames
    // from their headers, so that length() is what decoding to the end would
    // give. Costs a read of the rest of the file and a parse of its frame
    // headers. next() gives no more frames afterwards.
    void countToEnd();

    // The file's length in seconds: the number of audio frames it holds at
    // its own rate, without encoder delay and padding. Taken from the
    // container where it states that count exactly (WAV, W64 and AIFF data
    // sizes, FLAC's total, MP4 sample tables with their edit list, CAF's
    // packet table, MP3's LAME tag); else, once next() has reached the end
    // or countToEnd() has run, from the frames the decoder delivered (it
    // drops the priming the container marks) and those counted; else the
    // container's estimate from its bit rate and size; 0 when there is none.
    [[nodiscard]] double length() const;
    // The stream's sample rate and channel count as the header states them.
    [[nodiscard]] int sampleRate() const;
    [[nodiscard]] int channelCount() const;

private:
    class File;
    struct AvioContextFree {
        void operator()(AVIOContext* p) const;
    };

    AudioSource() = default;
    bool openStreams(const std::filesystem::path& path, std::stop_token stop);
    // The stream's duration in seconds; 0 when it has none.
    double streamSeconds() const;
    // Seconds as the container states them exactly, read once at opening;
    // 0 when it does not.
    double readStatedLength() const;
    double statedLength() const;
    double estimatedLength() const;
    double decodedLength() const;
    // Adds a frame the decoder gave to the count, at its own rate.
    void countDecoded(const AVFrame& frame);

    // Declared before the contexts that read through them, so destroyed after.
    std::unique_ptr<File> m_file;
    std::unique_ptr<AVIOContext, AvioContextFree> m_io;
    FormatContextPtr m_format;
    CodecContextPtr m_decoder;
    PacketPtr m_packet;
    FramePtr m_frame;
    int m_streamIndex = -1;
    bool m_inputEnded = false;
    bool m_damaged = false;
    bool m_reachedEnd = false;
    // Frames delivered so far, counted at each rate the stream had.
    int64_t m_decodedFrames = 0;
    int m_decodedRate = 0;
    double m_decodedSecondsBefore = 0; // at earlier rates
    double m_countedSeconds = 0;       // by countToEnd(), never decoded
    double m_statedSeconds = 0;
};

} // namespace Engine

#pragma once

#include <QAudioFormat>
#include <QByteArray>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

struct AVFrame;
struct SwrContext;

// Converts decoded frames to interleaved PCM of one output format (the sound
// device's). Each frame is converted by its own channel layout, sample format
// and rate: when they change midway, what the old converter holds is given
// out and a new one is made. A mono source sounds on every output channel at
// its own level. Not copyable.
class FrameConverter {
public:
    // Empty output format fields (an invalid QAudioFormat) make every convert() fail.
    explicit FrameConverter(const QAudioFormat& output);
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // Appends the frame's sound to `out`; false when it cannot be converted.
    bool convert(const AVFrame& frame, QByteArray& out);
    // Appends what the converter still holds back at the end of the input.
    void drain(QByteArray& out);

private:
    bool matches(const AVFrame& frame) const;
    bool rebuild(const AVFrame& frame);
    // Runs the converter on `frame` (null to drain) and appends its output.
    bool run(const AVFrame* frame, QByteArray& out);

    AVSampleFormat m_outFormat;
    int m_outRate;
    int m_outChannels;
    int m_bytesPerFrame;
    SwrContext* m_swr = nullptr;
    AVChannelLayout m_inLayout{};
    int m_inFormat = AV_SAMPLE_FMT_NONE;
    int m_inRate = 0;
};

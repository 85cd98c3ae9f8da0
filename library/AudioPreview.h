#pragma once

#include "PreviewPlayer.h"

#include <QString>

#include <memory>

class AudioStream;
class QAudioSink;

// Plays a file on the default sound output: FFmpeg decodes it (every format
// the analysis reads) and a QAudioSink pulls the PCM at the device's own
// format. Opening decodes the first frame, so an unplayable file is known at
// once. Without a sound device the preview opens and stays silent.
class AudioPreview final : public PreviewPlayer {
public:
    // Null when the file cannot be decoded.
    static std::unique_ptr<PreviewPlayer> open(const QString& path);
    ~AudioPreview() override;

    void play() override;
    void stop() override;

private:
    AudioPreview() = default;

    std::unique_ptr<AudioStream> m_stream;
    std::unique_ptr<QAudioSink> m_sink; // null without a sound device
};

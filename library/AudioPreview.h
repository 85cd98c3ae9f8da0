#pragma once

#include "library/PreviewPlayer.h"

#include <QString>

#include <functional>
#include <memory>

class AudioStream;
class QAudioSink;

// Plays a file on the default sound output: Engine::AudioSource, the reader
// the analysis decodes with, decodes it and a QAudioSink pulls the PCM at the
// device's own format.
// Why not QMediaPlayer: Qt 6.4's media backend here is GStreamer, whose
// decoders for AAC, ALAC and CAF are separate packages, and a player reports
// a bad file only later from the event loop. The analysis' source plays
// every file the analysis reads and refuses the same others, and opening
// decodes the first frame, so an unplayable file is known before "Can't play"
// must show.
class AudioPreview final : public PreviewPlayer {
public:
    // Opens the file and decodes its first frame on a worker thread (a file
    // on a dead network mount may never answer), then gives `opened` the
    // player on the calling thread, the main thread: null when the file
    // cannot be decoded or there is no sound output.
    static void openInBackground(const QString& path, Opened opened);
    ~AudioPreview() override;

    void play() override;
    void stop() override;

private:
    AudioPreview() = default;

    std::unique_ptr<AudioStream> m_stream;
    std::unique_ptr<QAudioSink> m_sink;
};

#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

// A file decoded on demand into PCM of a fixed format, from its start to its
// end, once. Reading pulls packets through the decoder and the resampler, so
// memory stays small however long the file is. Read-only and sequential.
class AudioStream final : public QIODevice {
    Q_OBJECT

public:
    // Null when the file cannot be opened or decodes to nothing: the decision
    // is made here, before any sound is due.
    static std::unique_ptr<AudioStream> open(const QString& path, const QAudioFormat& format);
    ~AudioStream() override;

    bool isSequential() const override { return true; }
    bool atEnd() const override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    explicit AudioStream(const QAudioFormat& format);
    bool openFile(const QString& path);
    // Appends the next decoded frame's PCM to m_pending; false at the end.
    bool decodeMore();
    void convert(const AVFrame* frame);

    QAudioFormat m_format;
    AVFormatContext* m_container = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_resampler = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_streamIndex = -1;
    bool m_draining = false; // container exhausted, decoder being flushed
    bool m_ended = false;
    QByteArray m_pending;
    qsizetype m_pendingPos = 0;
};

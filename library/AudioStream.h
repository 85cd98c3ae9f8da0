#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class FrameConverter;
namespace Engine {
class AudioSource;
}

// A file decoded on demand into PCM of a fixed format, from its start to its
// end, once. Reading pulls frames from the file's audio source through a
// converter to the output format, so memory stays small however long the file
// is. Read-only and sequential.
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
    AudioStream(std::unique_ptr<Engine::AudioSource> source, std::unique_ptr<FrameConverter> converter);
    // Appends the next decoded frame's PCM to m_pending; false at the end.
    bool decodeMore();

    std::unique_ptr<Engine::AudioSource> m_source;
    std::unique_ptr<FrameConverter> m_converter;
    bool m_ended = false;
    QByteArray m_pending;
    qsizetype m_pendingPos = 0;
};

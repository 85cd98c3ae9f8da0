/*
 * Serves a file's sound as a pull stream: open() lets through only a file that has already given
 * some PCM, and each read copies from m_pending, calling decodeMore() when that runs out.
 * m_pendingPos counts the bytes of m_pending already handed out.
 */
#include "library/AudioStream.h"

#include "engine/AudioSource.h"
#include "library/FrameConverter.h"
#include "files/LocalPath.h"

#include <algorithm>
#include <cstring>

AudioStream::AudioStream(std::unique_ptr<Engine::AudioSource> source, std::unique_ptr<FrameConverter> converter)
    : m_source(std::move(source)), m_converter(std::move(converter))
{
}

AudioStream::~AudioStream() = default;

std::unique_ptr<AudioStream> AudioStream::open(const QString& path, const QAudioFormat& format)
{
    auto source = Engine::AudioSource::open(LocalPath::toFileSystem(LocalPath::absolute(path)));
    if (!source)
        return nullptr;
    std::unique_ptr<AudioStream> stream(new AudioStream(std::move(source), std::make_unique<FrameConverter>(format)));
    // The PCM decoded here stays in m_pending and becomes the start of the first read.
    if (!stream->decodeMore())
        return nullptr;
    stream->QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return stream;
}

bool AudioStream::decodeMore()
{
    // Emptied only when every byte has been read, so the buffer does not grow with the file.
    if (m_pendingPos == m_pending.size()) {
        m_pending.clear();
        m_pendingPos = 0;
    }
    while (!m_ended) {
        // The end of the audio, a decoder that cannot go on or a frame that
        // cannot be converted ends the sound; what the converter still holds
        // is its last part.
        if (m_source->next() != Engine::AudioSource::Step::frame
            || !m_converter->convert(m_source->frame(), m_pending)) {
            m_ended = true;
            m_converter->drain(m_pending);
        }
        // A frame may give no bytes while the resampler still holds its samples; the loop then
        // takes the next one.
        if (m_pendingPos < m_pending.size())
            return true;
    }
    return false;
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
    // With 600 bytes pending, a read of 1000 copies 600, decodes on and takes 400 from the new
    // PCM. It comes back short only at the end of the sound.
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

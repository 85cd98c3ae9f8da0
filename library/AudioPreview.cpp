#include "AudioPreview.h"

#include "AudioStream.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

std::unique_ptr<PreviewPlayer> AudioPreview::open(const QString& path)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format = device.preferredFormat();
    if (device.isNull() || !format.isValid()) {
        // Decode anyway, so that playability does not depend on the device.
        format.setSampleRate(44100);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Float);
    }
    auto stream = AudioStream::open(path, format);
    if (!stream)
        return nullptr;
    std::unique_ptr<AudioPreview> preview(new AudioPreview);
    preview->m_stream = std::move(stream);
    if (!device.isNull())
        preview->m_sink = std::make_unique<QAudioSink>(device, format);
    return preview;
}

AudioPreview::~AudioPreview()
{
    stop();
}

void AudioPreview::play()
{
    if (m_sink)
        m_sink->start(m_stream.get());
}

void AudioPreview::stop()
{
    if (m_sink)
        m_sink->stop();
}

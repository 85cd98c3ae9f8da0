#include "library/AudioPreview.h"

#include "library/AudioStream.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

std::unique_ptr<PreviewPlayer> AudioPreview::open(const QString& path)
{
    // Without a sound output a preview would show Stop over silence.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const QAudioFormat format = device.preferredFormat();
    if (device.isNull() || !format.isValid())
        return nullptr;
    auto stream = AudioStream::open(path, format);
    if (!stream)
        return nullptr;
    std::unique_ptr<AudioPreview> preview(new AudioPreview);
    preview->m_stream = std::move(stream);
    preview->m_sink = std::make_unique<QAudioSink>(device, format);
    return preview;
}

AudioPreview::~AudioPreview()
{
    stop();
}

void AudioPreview::play()
{
    m_sink->start(m_stream.get());
}

void AudioPreview::stop()
{
    m_sink->stop();
}

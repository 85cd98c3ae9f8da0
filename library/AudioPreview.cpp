/*
 * Opens a sound file on a background lane and plays it through the default output. The stream is
 * opened in the output's preferred format and handed to the main thread, where a sink is built
 * around it; the callback gets the finished preview, or null on failure.
 */
#include "library/AudioPreview.h"

#include "library/AudioStream.h"
#include "library/BackgroundWork.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <QThread>

void AudioPreview::openInBackground(const QString& path, Opened opened)
{
    // Without a sound output a preview would show Stop over silence.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const QAudioFormat format = device.preferredFormat();
    if (device.isNull() || !format.isValid()) {
        // Called before this function returns, unlike the other outcomes, so the caller must be
        // ready for its callback at once.
        opened(nullptr);
        return;
    }
    // One slot shared by both lambdas: the first fills it, the second empties it.
    auto stream = std::make_shared<std::unique_ptr<AudioStream>>();
    BackgroundWork::run(
        BackgroundWork::Lane::previews,
        [path, format, stream, mainThread = QThread::currentThread()] {
            *stream = AudioStream::open(path, format);
            // Read from the main thread by the sound output from now on.
            if (*stream)
                (*stream)->moveToThread(mainThread);
        },
        [device, format, stream, opened = std::move(opened)] {
            if (!*stream) {
                opened(nullptr);
                return;
            }
            std::unique_ptr<AudioPreview> preview(new AudioPreview);
            preview->m_stream = std::move(*stream);
            preview->m_sink = std::make_unique<QAudioSink>(device, format);
            opened(std::move(preview));
        });
}

AudioPreview::~AudioPreview()
{
    // The sink reads the stream through a raw pointer, so reading ends before either is destroyed.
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

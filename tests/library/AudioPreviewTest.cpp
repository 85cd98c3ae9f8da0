#include "library/AudioPreview.h"
#include "library/AudioStream.h"
#include "library/Store.h"
#include "tests/support/AudioFixtureFolder.h"
#include "tests/support/FakeStoreServices.h"
#include "tests/support/TestFiles.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Half a second of a 440 Hz sine (amplitude 1/8) made by the ffmpeg command
// line into `name`; the extra arguments choose codec and container.
bool makeSine(const QString& name, const QStringList& options)
{
    ToolArguments arguments = "-v error -f lavfi -i sine=frequency=440:sample_rate=44100:duration=0.5";
    for (const QString& option : options)
        arguments += ToolArguments::whole(option.toStdString());
    return runTool("ffmpeg", arguments + "-y" + std::filesystem::path(name.toStdString()));
}

QAudioFormat stereoFloat(int rate)
{
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    return format;
}

class AudioPreviewFiles : public testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
            GTEST_SKIP() << "the ffmpeg command line makes the fixtures";
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(AudioPreviewFiles, EveryAudioFormatPlaysWholeOnceAtTheOutputFormat)
{
    struct Case {
        const char* name;
        QStringList options;
        double peak = 0.125; // mono plays at full level on both sides
    };
    const Case cases[] = {
        {"s.wav", {}},
        {"s.wave", {"-f", "wav"}},
        {"s.mp3", {}},
        {"s.m4a", {"-c:a", "aac"}},
        {"alac.m4a", {"-c:a", "alac"}},
        {"s.alac", {"-c:a", "alac", "-f", "ipod"}},
        {"s.aac", {}},
        {"s.aiff", {}},
        {"s.aif", {"-f", "aiff"}},
        {"s.aifc", {"-f", "aiff"}},
        {"s.flac", {}},
        {"stereo48k.flac", {"-ac", "2", "-ar", "48000"}, 0.125 / std::sqrt(2.0)}, // ffmpeg's own upmix: -3 dB
        {"s.caf", {}},
        {"s.mp4", {"-c:a", "aac"}},
        {"s.m4b", {"-c:a", "aac", "-f", "ipod"}},
    };
    constexpr int outputRate = 48000;
    for (const Case& c : cases) {
        ASSERT_TRUE(makeSine(path(c.name), c.options)) << c.name;
        const auto stream = AudioStream::open(path(c.name), stereoFloat(outputRate));
        ASSERT_TRUE(stream) << c.name;

        const QByteArray pcm = stream->readAll();
        std::vector<float> samples(size_t(pcm.size()) / sizeof(float));
        std::memcpy(samples.data(), pcm.constData(), samples.size() * sizeof(float));
        const double seconds = double(samples.size()) / 2 / outputRate;
        // Lossy codecs add up to a few thousand samples of priming and padding.
        EXPECT_NEAR(seconds, 0.5, 0.06) << c.name;
        float peak = 0;
        for (float s : samples)
            peak = std::max(peak, std::abs(s));
        EXPECT_NEAR(peak, c.peak, 0.02) << c.name;

        // Played once: the end stays the end.
        EXPECT_TRUE(stream->atEnd()) << c.name;
        EXPECT_TRUE(stream->read(4096).isEmpty()) << c.name;
    }
}

TEST_F(AudioPreviewFiles, FilesThatAreNotAudioCannotBeOpened)
{
    const QString cases[] = {
        touch(m_dir.path(), "text.mp3", "not audio at all, just some words\n"),
        touch(m_dir.path(), "empty.wav", ""),
        touch(m_dir.path(), "zeros.flac", QByteArray(4096, '\0')),
        path("missing.wav"),
        m_dir.path(), // a folder
    };
    for (const QString& file : cases) {
        EXPECT_FALSE(AudioStream::open(file, stereoFloat(44100))) << file.toStdString();
    }
}

// Streams joined end to end, stereo then mono: frames change their channel
// layout midway and the sound goes on to the end of the file.
TEST_F(AudioPreviewFiles, LayoutChangeMidwayPlaysToTheEnd)
{
    const struct {
        const char* name;
        QStringList codec;
    } cases[] = {
        {"joined.mp3", {"-c:a", "libmp3lame"}},
        {"joined.aac", {"-c:a", "aac", "-f", "adts"}},
    };
    constexpr int outputRate = 48000;
    for (const auto& c : cases) {
        const QString stereo = path(QString("stereo-%1").arg(c.name));
        const QString mono = path(QString("mono-%1").arg(c.name));
        ASSERT_TRUE(makeSine(stereo, QStringList{"-ac", "2"} + c.codec)) << c.name;
        ASSERT_TRUE(makeSine(mono, QStringList{"-ac", "1", "-ar", "22050"} + c.codec)) << c.name;
        QFile joined(path(c.name));
        ASSERT_TRUE(joined.open(QIODevice::WriteOnly));
        for (const QString& part : {stereo, mono}) {
            QFile in(part);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            joined.write(in.readAll());
        }
        joined.close();

        const auto stream = AudioStream::open(joined.fileName(), stereoFloat(outputRate));
        ASSERT_TRUE(stream) << c.name;
        const QByteArray pcm = stream->readAll();
        const double seconds = double(pcm.size()) / sizeof(float) / 2 / outputRate;
        EXPECT_NEAR(seconds, 1.0, 0.12) << c.name;
        EXPECT_TRUE(stream->atEnd()) << c.name;
    }
}

// What the preview opens is the named regular file and nothing else: lists
// that name other audio files, and FIFOs that would block the window until
// someone writes to them, cannot play.
TEST_F(AudioPreviewFiles, PlaylistsAndSpecialFilesCannotPlay)
{
    ASSERT_TRUE(makeSine(path("tone.wav"), {}));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.wav")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("fifo.wav"), path("link-to-fifo.mp3")));
    const QString cases[] = {
        touch(m_dir.path(), "hls.mp3", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\ntone.wav\n#EXT-X-ENDLIST\n"),
        touch(m_dir.path(), "concat.mp3", "ffconcat version 1.0\nfile 'tone.wav'\n"),
        path("fifo.wav"),
        path("link-to-fifo.mp3"),
    };
    for (const QString& file : cases) {
        EXPECT_FALSE(AudioStream::open(file, stereoFloat(44100))) << file.toStdString();
    }
}

TEST_F(AudioPreviewFiles, NamesAreLocalFilesNotAddresses)
{
    // Without the explicit file protocol this name would be taken as a URL.
    QDir(m_dir.path()).mkpath("http:");
    ASSERT_TRUE(makeSine(path("http:/s.wav"), {}));
    EXPECT_TRUE(AudioStream::open(path("http:/s.wav"), stereoFloat(44100)));
}

// With the platform's audio output unavailable (see TestMain), a file that
// decodes fine cannot play either: the real player fails the way an
// unplayable file does, instead of showing Stop over silence.
TEST_F(AudioPreviewFiles, WithoutSoundOutputNothingPlays)
{
    ASSERT_TRUE(QMediaDevices::audioOutputs().isEmpty());
    ASSERT_TRUE(makeSine(path("fine.wav"), {}));
    ASSERT_TRUE(AudioStream::open(path("fine.wav"), stereoFloat(44100)));

    FakeStoreServices fakes;
    Store::Services services = fakes.services();
    services.openPlayer = &AudioPreview::openInBackground;
    Store store(std::move(services));
    store.add({path("fine.wav")});
    store.togglePlay();
    EXPECT_TRUE(eventually([&] { return store.toast().text() == "Can't play"; }));
    EXPECT_TRUE(store.preview().playing().isNull());
}

} // namespace

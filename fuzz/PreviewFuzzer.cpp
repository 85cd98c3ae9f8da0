// libFuzzer target for the preview: arbitrary bytes saved as a file with one
// of the accepted extensions, opened as the preview opens it and read to its
// end in a sound device's format. Besides the sanitizers' own checks it stops
// when the sound breaks a promise: PCM that is not whole frames, or a stream
// that does not stay at its end.

#include "fuzz/FuzzInputFile.h"
#include "library/AudioStream.h"
#include "files/LocalPath.h"

#include <cstdint>
#include <filesystem>

using FuzzInputFile::check;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInputFile::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path& input = FuzzInputFile::write(data, size);
    // A common device format: 48 kHz stereo 16-bit, which makes every input
    // go through rate conversion, channel mixing and sample conversion.
    QAudioFormat device;
    device.setSampleRate(48000);
    device.setChannelCount(2);
    device.setSampleFormat(QAudioFormat::Int16);
    const auto stream = AudioStream::open(LocalPath::fromFileSystem(input), device);
    if (!stream)
        return 0;
    qint64 total = 0;
    char block[16384];
    for (qint64 n; (n = stream->read(block, sizeof block)) > 0;)
        total += n;
    check(total % device.bytesPerFrame() == 0, "PCM comes in whole frames");
    check(stream->atEnd() && stream->read(block, sizeof block) == 0, "the end stays the end");
    return 0;
}

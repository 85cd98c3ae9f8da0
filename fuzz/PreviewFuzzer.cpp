// libFuzzer target for the preview: arbitrary bytes saved as a file with one
// of the accepted extensions (ZOVRA_FUZZ_EXTENSION, default "wav"), opened as
// the preview opens it and read to its end in a sound device's format. Besides
// the sanitizers' own checks it stops when the sound breaks a promise: PCM
// that is not whole frames, or a stream that does not stay at its end.

#include "AudioStream.h"
#include "LocalPath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

std::filesystem::path g_folder;
std::filesystem::path g_input;

void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

void removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* extension = std::getenv("ZOVRA_FUZZ_EXTENSION");
    std::string pattern = (std::filesystem::temp_directory_path() / "zovra-fuzz-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr, "temporary folder created");
    g_folder = pattern;
    g_input = g_folder / (std::string("input.") + (extension && *extension ? extension : "wav"));
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(g_input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        check(out.good(), "input file written");
    }
    // A common device format: 48 kHz stereo 16-bit, which makes every input
    // go through rate conversion, channel mixing and sample conversion.
    QAudioFormat device;
    device.setSampleRate(48000);
    device.setChannelCount(2);
    device.setSampleFormat(QAudioFormat::Int16);
    const auto stream = AudioStream::open(LocalPath::fromFileSystem(g_input), device);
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

// Damaged tags in files that still play: random bytes of an MP3's ID3 tag, a
// FLAC's metadata blocks and an M4A's movie box are changed, many times over,
// and the writer must either leave the file byte for byte alone or write it
// so that it decodes to exactly the audio it decoded to before.
#include "tests/cli/TaggedFiles.h"

#include <random>

namespace {

using TagWriter::Status;

class TagWriterMutations : public TaggedFilesSuite {};

// Where each format keeps the metadata the writer reads.
std::pair<size_t, size_t> metadataRegion(const std::string& bytes, std::string_view format)
{
    if (format == "m4a") {
        const size_t moov = bytes.find("moov");
        if (moov == std::string::npos || moov < 4)
            return {0, 0};
        size_t size = 0;
        for (size_t i = moov - 4; i < moov; ++i)
            size = size << 8 | static_cast<unsigned char>(bytes[i]);
        return {moov - 4, std::min(bytes.size(), moov - 4 + size)};
    }
    return {0, std::min<size_t>(bytes.size(), 4096)}; // the ID3 tag or the FLAC blocks, cover included
}

TEST_F(TagWriterMutations, DamagedTagsAreLeftAloneOrWrittenWithTheAudioUnchanged)
{
    constexpr int mutantsPerFormat = 30;
    const std::pair<const char*, const char*> cases[] = {
        {"id3v23.mp3", "mp3"}, {"lossless.flac", "flac"}, {"aac.m4a", "m4a"}};
    std::mt19937 random(27); // fixed: the same mutants every run
    for (const auto& [name, format] : cases) {
        const std::string clean = readBytes(original(formatNamed(name)));
        const auto [from, to] = metadataRegion(clean, format);
        ASSERT_LT(from, to) << name;
        int playable = 0;
        int written = 0;
        int leftAlone = 0;
        for (int m = 0; m < mutantsPerFormat; ++m) {
            std::string bytes = clean;
            const int changes = 1 + int(random() % 4);
            // Half of the changes among the first bytes, where the headers and
            // sizes are; the rest anywhere in the region.
            for (int c = 0; c < changes; ++c)
                bytes[from + random() % (c % 2 == 0 ? std::min<size_t>(64, to - from) : to - from)] =
                    char(random() % 256);
            const fs::path file = files().path(std::string("mutant.") + format);
            files().write(file.filename().string(), bytes);
            const std::string audio = audioChecksum(file);
            if (audio.empty())
                continue; // no longer plays: not the case under test
            ++playable;
            SCOPED_TRACE(std::string(name) + " mutant " + std::to_string(m));
            const TagWriter::Outcome o = TagWriter::write(TagWriter::inspect(file), fSharpMinor(), {});
            if (o.status == Status::written) {
                ++written;
                EXPECT_EQ(audioChecksum(file), audio) << "the audio changed";
            } else {
                ++leftAlone;
                EXPECT_EQ(o.status, Status::leftAlone);
                EXPECT_EQ(readBytes(file), bytes) << "a file left alone changed";
            }
        }
        std::printf("%s: %d playable mutants of %d, %d written, %d left alone\n", name, playable, mutantsPerFormat,
                    written, leftAlone);
        EXPECT_GT(playable, mutantsPerFormat / 2) << name;
    }
}

} // namespace

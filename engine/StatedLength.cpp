#include "engine/StatedLength.h"

#include <array>
#include <cstring>

namespace Engine {

namespace {

uint32_t bigEndian(std::span<const uint8_t> bytes)
{
    uint32_t value = 0;
    for (const uint8_t b : bytes)
        value = (value << 8) | b;
    return value;
}

uint64_t bigEndian64(std::span<const uint8_t> bytes)
{
    return (uint64_t{bigEndian(bytes.first(4))} << 32) | bigEndian(bytes.subspan(4, 4));
}

// Where the first audio frame starts: after an ID3v2 tag if there is one
// (10-byte header, a 28-bit size in four 7-bit bytes, a 10-byte footer when flagged).
int64_t firstFrameOffset(const ReadAt& read)
{
    std::array<uint8_t, 10> id3{};
    if (!read(0, id3) || std::memcmp(id3.data(), "ID3", 3) != 0)
        return 0;
    if ((id3[6] | id3[7] | id3[8] | id3[9]) & 0x80)
        return 0;
    const int64_t size = (int64_t{id3[6]} << 21) | (int64_t{id3[7]} << 14) | (int64_t{id3[8]} << 7) | id3[9];
    return 10 + size + ((id3[5] & 0x10) ? 10 : 0);
}

} // namespace

std::optional<int64_t> mp3StatedFrames(const ReadAt& read)
{
    const int64_t frame = firstFrameOffset(read);
    // Frame header (4), side information (up to 32), tag id and flags (8),
    // frame count, byte count, table of contents, quality (4 + 4 + 100 + 4),
    // LAME extension up to its delay and padding (24).
    std::array<uint8_t, 4 + 32 + 8 + 112 + 24> bytes{};
    if (!read(frame, bytes))
        return std::nullopt;
    const uint32_t header = bigEndian(std::span(bytes).first(4));
    const unsigned version = (header >> 19) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const unsigned layer = (header >> 17) & 3;   // 1: Layer III
    const unsigned rateIndex = (header >> 10) & 3;
    const bool mono = ((header >> 6) & 3) == 3;
    if ((header >> 21) != 0x7ff || version == 1 || layer != 1 || rateIndex == 3)
        return std::nullopt;
    const bool mpeg1 = version == 3;
    const size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const int64_t samplesPerFrame = mpeg1 ? 1152 : 576;

    size_t at = 4 + sideInfo;
    if (std::memcmp(&bytes[at], "Xing", 4) != 0 && std::memcmp(&bytes[at], "Info", 4) != 0)
        return std::nullopt;
    const uint32_t flags = bigEndian(std::span(bytes).subspan(at + 4, 4));
    at += 8;
    if (!(flags & 1))
        return std::nullopt; // no frame count
    const int64_t frames = bigEndian(std::span(bytes).subspan(at, 4));
    at += 4;
    if (flags & 2)
        at += 4;
    if (flags & 4)
        at += 100;
    if (flags & 8)
        at += 4;
    // LAME extension: encoder name (9 bytes), then 12 more bytes of settings,
    // then the delay and the padding as two 12-bit numbers.
    const auto lame = std::span(bytes).subspan(at, 24);
    const bool named = std::memcmp(lame.data(), "LAME", 4) == 0 || std::memcmp(lame.data(), "Lavf", 4) == 0
                       || std::memcmp(lame.data(), "Lavc", 4) == 0;
    if (!named)
        return std::nullopt;
    const uint32_t pads = bigEndian(lame.subspan(21, 3));
    const int64_t count = frames * samplesPerFrame - (pads >> 12) - (pads & 0xfff);
    if (count <= 0)
        return std::nullopt;
    return count;
}

std::optional<int64_t> cafStatedFrames(const ReadAt& read)
{
    std::array<uint8_t, 8> file{};
    if (!read(0, file) || std::memcmp(file.data(), "caff", 4) != 0)
        return std::nullopt;
    // Chunks follow the file header: type (4 bytes), size (8), contents.
    // The audio data chunk may come before the packet table, and may have
    // the size -1 (to the end of the file), after which nothing is found.
    constexpr int maxChunks = 64;
    int64_t at = 8;
    for (int i = 0; i < maxChunks; ++i) {
        std::array<uint8_t, 12> chunk{};
        if (!read(at, chunk))
            return std::nullopt;
        const auto size = static_cast<int64_t>(bigEndian64(std::span(chunk).subspan(4, 8)));
        if (std::memcmp(chunk.data(), "pakt", 4) == 0) {
            // Packet count (8), valid frames (8), priming (4), remainder (4).
            std::array<uint8_t, 24> table{};
            if (size < 24 || !read(at + 12, table))
                return std::nullopt;
            const auto valid = static_cast<int64_t>(bigEndian64(std::span(table).subspan(8, 8)));
            if (valid <= 0)
                return std::nullopt;
            return valid;
        }
        if (size < 0 || size > INT64_MAX - at - 12)
            return std::nullopt;
        at += 12 + size;
    }
    return std::nullopt;
}

} // namespace Engine

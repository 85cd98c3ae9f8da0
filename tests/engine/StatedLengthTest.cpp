#include "engine/StatedLength.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

using Engine::cafStatedFrames;
using Engine::mp3StatedFrames;

// Reads from bytes held in memory, as the file would give them.
Engine::ReadAt reader(const std::string& bytes)
{
    return [&bytes](int64_t offset, std::span<uint8_t> into) {
        if (offset < 0 || offset > static_cast<int64_t>(bytes.size())
            || into.size() > bytes.size() - static_cast<size_t>(offset))
            return false;
        std::memcpy(into.data(), bytes.data() + offset, into.size());
        return true;
    };
}

void put(std::string& bytes, size_t at, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * (size - 1 - i))) & 0xff);
}

// The first frame of an MPEG-1 Layer III stereo stream at 44.1 kHz carrying
// an Info tag with a frame count and a LAME extension; as LAME writes it,
// with room to spare after it.
struct InfoFrame {
    uint32_t flags = 1; // frame count only
    uint32_t frames = 100;
    const char* encoder = "LAME3.100";
    unsigned delay = 576;
    unsigned padding = 1000;

    std::string bytes() const
    {
        std::string b(417, '\0');
        put(b, 0, 0xfffb9064, 4); // sync, MPEG-1, Layer III, 128 kbit/s, 44.1 kHz, stereo
        size_t at = 4 + 32;       // side information of a stereo MPEG-1 frame
        b.replace(at, 4, "Info");
        put(b, at + 4, flags, 4);
        at += 8;
        if (flags & 1) {
            put(b, at, frames, 4);
            at += 4;
        }
        at += (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
        b.replace(at, std::strlen(encoder), encoder);
        put(b, at + 21, (uint64_t{delay} << 12) | padding, 3);
        return b;
    }
};

TEST(StatedLength, Mp3InfoTag)
{
    const int64_t frames = 100 * 1152 - 576 - 1000;
    EXPECT_EQ(mp3StatedFrames(reader(InfoFrame{}.bytes())), frames);
    EXPECT_EQ(mp3StatedFrames(reader(InfoFrame{.flags = 15}.bytes())), frames); // byte count, table, quality skipped
    EXPECT_EQ(mp3StatedFrames(reader(InfoFrame{.encoder = "Lavc59.37"}.bytes())), frames);

    // After an ID3v2 tag of 300 bytes (a 28-bit size in 7-bit bytes).
    std::string tagged = "ID3\x03" + std::string(6, '\0') + std::string(300, 'x') + InfoFrame{}.bytes();
    put(tagged, 8, 2, 1); // 2 x 128 + 44
    put(tagged, 9, 44, 1);
    EXPECT_EQ(mp3StatedFrames(reader(tagged)), frames);

    const std::string cut = InfoFrame{}.bytes().substr(0, 100);
    const std::string notAFrame = "RIFF" + InfoFrame{}.bytes().substr(4);
    const std::string cases[] = {
        InfoFrame{.flags = 0}.bytes(),                   // no frame count
        InfoFrame{.encoder = "GOGO"}.bytes(),            // no LAME extension: delay unknown
        InfoFrame{.frames = 1, .padding = 4000}.bytes(), // delay and padding beyond the frames
        cut,
        notAFrame,
        "",
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(mp3StatedFrames(reader(bytes)), std::nullopt);
}

std::string cafChunk(const char* type, int64_t size, const std::string& contents)
{
    std::string chunk = std::string(type, 4) + std::string(8, '\0') + contents;
    put(chunk, 4, static_cast<uint64_t>(size), 8);
    return chunk;
}

std::string packetTable(int64_t valid)
{
    std::string table(24, '\0');
    put(table, 0, 173, 8); // packets
    put(table, 8, static_cast<uint64_t>(valid), 8);
    put(table, 16, 0, 4); // priming
    put(table, 20, 0, 4); // remainder
    return table;
}

TEST(StatedLength, CafPacketTable)
{
    const std::string header = std::string("caff\0\x01\0\0", 8);
    const std::string desc = cafChunk("desc", 32, std::string(32, '\0'));
    const std::string data = cafChunk("data", 10, std::string(10, 'd'));

    EXPECT_EQ(cafStatedFrames(reader(header + desc + data + cafChunk("pakt", 24, packetTable(705600)))), 705600);
    EXPECT_EQ(cafStatedFrames(reader(header + desc + cafChunk("pakt", 24, packetTable(705600)) + data)), 705600);

    const std::string cases[] = {
        header + desc + cafChunk("data", -1, "dddd") + cafChunk("pakt", 24, packetTable(705600)), // data to the end
        header + desc + cafChunk("pakt", 24, packetTable(0)),
        header + desc + cafChunk("pakt", 24, packetTable(-5)),
        header + desc + cafChunk("pakt", 16, packetTable(705600)),                                // too small for its fields
        header + cafChunk("free", INT64_MAX - 4, "") + cafChunk("pakt", 24, packetTable(705600)), // size overflows
        header + desc,
        "RIFF" + header.substr(4) + desc,
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(cafStatedFrames(reader(bytes)), std::nullopt);
}

} // namespace

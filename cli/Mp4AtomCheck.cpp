#include "cli/Mp4AtomCheck.h"

#include <taglib/taglib.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Mp4AtomCheck {

namespace {

// The atoms whose bodies TagLib parses as further atoms.
constexpr std::array<std::string_view, 11> kContainers{"moov", "udta", "mdia", "meta", "ilst", "stbl",
                                                       "minf", "moof", "traf", "trak", "stsd"};

// Where a track's offset tables are.
const std::vector<std::string> tablePath{"moov", "trak", "mdia", "minf", "stbl"};

bool isContainer(std::string_view name)
{
    for (const std::string_view c : kContainers)
        if (c == name)
            return true;
    return false;
}

std::uint64_t bigEndian(const unsigned char* bytes, int count)
{
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i)
        v = (v << 8) | bytes[i];
    return v;
}

class Reader {
public:
    explicit Reader(const FileDescriptor& file) : m_file(file) {}

    // `count` (at most 16) bytes at `at`; false when the file ends first.
    bool read(std::int64_t at, std::size_t count, unsigned char* into) const
    {
        const auto got = m_file.preadFully(into, count, off_t(at));
        return got && got.value() == count;
    }

    std::uint64_t number(std::int64_t at, int count, bool* ok) const
    {
        std::array<unsigned char, 8> bytes{};
        *ok = read(at, std::size_t(count), bytes.data());
        return *ok ? bigEndian(bytes.data(), count) : 0;
    }

private:
    const FileDescriptor& m_file;
};

struct Atom {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    std::int64_t headerSize = 8;
    std::array<char, 4> nameBytes{};
    std::string_view name() const { return {nameBytes.data(), nameBytes.size()}; }
};

// The atom at `at` as TagLib reads its header; nothing where TagLib stops
// parsing (a short or invalid header).
std::optional<Atom> atomAt(const Reader& reader, std::int64_t at, std::int64_t fileSize)
{
    std::array<unsigned char, 16> header{};
    if (!reader.read(at, 8, header.data()))
        return std::nullopt;
    Atom atom;
    atom.offset = at;
    std::uint64_t length = bigEndian(header.data(), 4);
    if (length == 0) {
        length = std::uint64_t(fileSize - at);
    } else if (length == 1) {
        if (!reader.read(at + 8, 8, header.data() + 8))
            return std::nullopt;
        length = bigEndian(header.data() + 8, 8);
        atom.headerSize = 16;
    }
    if (length < 8 || length > std::uint64_t(INT64_MAX))
        return std::nullopt;
    atom.length = std::int64_t(length);
    for (std::size_t i = 0; i < 4; ++i)
        atom.nameBytes[i] = char(header[4 + i]);
    return atom;
}

// Where TagLib starts reading a container's children.
std::int64_t firstChild(const Reader& reader, const Atom& atom)
{
    std::int64_t at = atom.offset + atom.headerSize;
    if (atom.name() == "stsd")
        return at + 8;
    if (atom.name() == "meta") {
#if TAGLIB_MAJOR_VERSION >= 2
        // A QuickTime-style meta has no version and flags: its first child,
        // the handler, follows at once.
        std::array<unsigned char, 8> peek{};
        if (reader.read(at, 8, peek.data()) && std::string_view(reinterpret_cast<char*>(peek.data()) + 4, 4) == "hdlr")
            return at;
#else
        (void)reader;
#endif
        return at + 4;
    }
    return at;
}

// What TagLib reads of the offset tables (it takes the count 12 bytes into
// the atom and the entries from 16 on, whatever the header's size) and what
// a sample size table says, against the atom's own length.
Result<void, Failure> checkTable(const Reader& reader, const Atom& atom)
{
    bool ok = true;
    if (atom.name() == "stco" || atom.name() == "co64") {
        if (atom.length <= 12)
            return {};
        const std::uint64_t count = reader.number(atom.offset + 12, 4, &ok);
        const std::uint64_t entry = atom.name() == "stco" ? 4 : 8;
        if (!ok || 16 + count * entry > std::uint64_t(atom.length))
            return Failure{"its " + std::string(atom.name()) + " table claims " + std::to_string(count)
                           + " entries, more than its atom holds"};
    } else if (atom.name() == "stsz") {
        const std::int64_t body = atom.offset + atom.headerSize + 4; // past version and flags
        const std::uint64_t sampleSize = reader.number(body, 4, &ok);
        const std::uint64_t count = ok ? reader.number(body + 4, 4, &ok) : 0;
        const std::uint64_t tableEnd = std::uint64_t(body - atom.offset) + 8 + (sampleSize == 0 ? 4 * count : 0);
        if (!ok || tableEnd > std::uint64_t(atom.length))
            return Failure{"its stsz table claims " + std::to_string(count) + " entries, more than its atom holds"};
    }
    return {};
}

} // namespace

Result<void, Failure> check(const FileDescriptor& file)
{
    const auto size = file.size();
    if (!size)
        return size.error();
    const std::int64_t fileSize = size.value();
    const Reader reader(file);

    // The ends of the containers being walked, outermost first; the walk
    // goes as TagLib's does, minus the recursion.
    std::vector<std::int64_t> ends{fileSize};
    // The names of the containers being walked, under the file.
    std::vector<std::string> path;
    std::int64_t at = 0;
    while (!ends.empty()) {
        const bool topLevel = ends.size() == 1;
        if (topLevel ? at + 8 > fileSize : at >= ends.back()) {
            // TagLib goes on from where the last child ended, which may lie
            // past its container's end.
            if (topLevel)
                break;
            ends.pop_back();
            path.pop_back();
            continue;
        }
        const auto atom = atomAt(reader, at, fileSize);
        if (!atom) // TagLib stops reading atoms here
            break;
        if (auto table = checkTable(reader, *atom); !table)
            return table;
        // TagLib rewrites every offset table anywhere in moov, and finds it
        // again at its old place when it lies where the new tags go in (the
        // start of moov or udta): it then takes the tags' bytes for the
        // table's count and writes billions of entries. A track's tables
        // live in moov/trak/mdia/minf/stbl, and only there are they taken.
        if ((atom->name() == "stco" || atom->name() == "co64") && path != tablePath)
            return Failure{"its " + std::string(atom->name()) + " table lies outside a track's sample tables"};
        if (isContainer(atom->name())) {
            if (int(ends.size()) > maxDepth)
                return Failure{"its MP4 atoms nest more than " + std::to_string(maxDepth) + " levels deep"};
            ends.push_back(atom->offset + atom->length);
            path.emplace_back(atom->name());
            at = firstChild(reader, *atom);
        } else {
            at = atom->offset + atom->length;
        }
    }
    return {};
}

} // namespace Mp4AtomCheck

/*
 * Reads the file by position in 1 MiB chunks and folds each chunk's hash into a running one; the
 * size so far doubles as the next offset. An empty file gives zeros.
 */
#include "cli/FileDigest.h"

#include <functional>
#include <memory>
#include <string_view>

Result<FileDigest, Failure> FileDigest::of(const FileDescriptor& file)
{
    constexpr std::size_t chunk = 1 << 20;
    auto buffer = std::make_unique<char[]>(chunk);
    FileDigest digest;
    for (;;) {
        const auto got = file.preadFully(buffer.get(), chunk, off_t(digest.size));
        if (!got)
            return got.error();
        if (got.value() == 0)
            return digest;
        const std::size_t part = std::hash<std::string_view>{}(std::string_view(buffer.get(), got.value()));
        // Multiplying after the xor makes the chunks' order count.
        digest.hash = (digest.hash ^ part) * 0x100000001b3ull;
        digest.size += std::int64_t(got.value());
    }
}

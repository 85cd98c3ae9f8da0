#pragma once

#include "files/Failure.h"
#include "files/FileDescriptor.h"

#include <cstdint>

// A file's size and a 64-bit hash of all its bytes, read through a
// descriptor: enough to tell whether two rewrites of one file by the same
// program came out alike, not a defence against forgery.
struct FileDigest {
    std::int64_t size = 0;
    std::uint64_t hash = 0;

    static Result<FileDigest, Failure> of(const FileDescriptor& file);

    friend bool operator==(const FileDigest&, const FileDigest&) = default;
};

#pragma once

// What the fuzz targets share: the promise checks, and the input saved as a
// file with one of the accepted extensions, ZOVRA_FUZZ_EXTENSION (default
// "wav"). The demuxer is picked from the contents, but the name still steers
// FFmpeg's probing.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace FuzzInputFile {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char* what)
{
    if (!holds)
        fail(what);
}

inline std::filesystem::path& folder()
{
    static std::filesystem::path path;
    return path;
}

inline std::filesystem::path& input()
{
    static std::filesystem::path path;
    return path;
}

// A private temporary folder for the input, removed when the process exits.
inline void setUp()
{
    const char* extension = std::getenv("ZOVRA_FUZZ_EXTENSION");
    std::string pattern = (std::filesystem::temp_directory_path() / "zovra-fuzz-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr, "temporary folder created");
    folder() = pattern;
    input() = folder() / (std::string("input.") + (extension && *extension ? extension : "wav"));
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder(), ignored);
    });
}

// The bytes as the input file; its path.
inline const std::filesystem::path& write(const uint8_t* data, size_t size)
{
    std::ofstream out(input(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    check(out.good(), "input file written");
    return input();
}

} // namespace FuzzInputFile

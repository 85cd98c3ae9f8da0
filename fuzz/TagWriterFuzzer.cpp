// libFuzzer target: arbitrary bytes saved as a file with one of the accepted
// extensions, then given key and tempo tags by the tag writer. Besides the
// sanitizers' own checks it stops when the writer breaks its promise: a file
// it leaves alone must keep every byte, a file it writes must read back the
// values and decode to exactly the samples it decoded to before, and no copy
// may stay beside it.

#include "cli/TagFile.h"
#include "cli/TagWriter.h"
#include "engine/Decode.h"
#include "fuzz/FuzzInputFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using FuzzInputFile::check;

std::string bytesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInputFile::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path& path = FuzzInputFile::write(data, size);
    const std::string before(reinterpret_cast<const char*>(data), size);
    const auto decodedBefore = Engine::decode(path);
    const TagValues::Wanted wanted{"F#m", "128", "11A"};

    const TagWriter::Outcome outcome = TagWriter::write(TagWriter::inspect(path), wanted, {.overwrite = true});
    check(std::distance(std::filesystem::directory_iterator(FuzzInputFile::folder()),
                        std::filesystem::directory_iterator())
              == 1,
          "no copy stays beside the file");
    if (outcome.status != TagWriter::Status::written) {
        check(bytesOf(path) == before, "a file not written keeps every byte");
        return 0;
    }
    check(outcome.reason.empty(), "a written file is on the disk");
    const auto file = TagFile::open(path, TagFile::formatOf(path));
    check(file && file.value()->get(TagFile::Field::key) == wanted.key && file.value()->get(TagFile::Field::bpm) == *wanted.bpm,
          "a written file reads back its values");
    const auto decodedAfter = Engine::decode(path);
    check(decodedBefore.ok() == decodedAfter.ok(), "a written file decodes as before");
    if (decodedBefore.ok())
        check(decodedBefore.value().samples == decodedAfter.value().samples, "a written file's audio is unchanged");
    return 0;
}

#pragma once

#include "files/Failure.h"
#include "files/FileDescriptor.h"

// A walk over an MP4 file's atoms the way TagLib parses them, made before
// TagLib sees the file, refusing the two layouts TagLib cannot survive:
// containers nested deeper than maxDepth (TagLib parses them by recursion,
// and tens of thousands of levels run it out of stack), and a chunk offset
// table (stco, co64) or sample size table (stsz) that claims more entries
// than its atom holds (TagLib rewrites every claimed chunk offset when a tag
// grows, 4 G of them for a forged count: minutes of CPU and a full disk).
namespace Mp4AtomCheck {

// Real files nest at most seven levels deep (moov, trak, mdia, minf, stbl,
// stsd, a sample entry); the rest is room for odd but harmless writers.
inline constexpr int maxDepth = 32;

// Fails, saying why, when TagLib must not be given the file.
Result<void, Failure> check(const FileDescriptor& file);

} // namespace Mp4AtomCheck

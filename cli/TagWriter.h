#pragma once

#include "cli/FileIdentity.h"
#include "cli/TagValues.h"

#include <filesystem>
#include <string>
#include <vector>

// Puts a key and a tempo into a file's own tags with TagLib, losing nothing:
// only the fields below change, every other tag, picture and frame stays, and
// the audio's bytes are compared before the result replaces the original.
//
//   MP3, WAV, AIFF/AIFC  ID3v2 TKEY, TBPM (and COMM for the wheel code);
//                        an existing tag keeps its version (2.3 or 2.4), a
//                        new one is 2.3, which every DJ program reads
//   FLAC                 Vorbis comments INITIALKEY, BPM (and COMMENT)
//   M4A, MP4, M4B, ALAC  ----:com.apple.iTunes:initialkey, tmpo (and ©cmt)
//   AAC (ADTS), CAF      not written: TagLib writes no tags there
namespace TagWriter {

struct Change {
    std::string field;  // as the format names it: "TKEY", "INITIALKEY", "tmpo"
    std::string before; // empty when the field was absent
    std::string after;
};

enum class Status {
    written,    // replaced by a copy holding the new values
    wouldWrite, // a dry run that found changes
    unchanged,  // the tags already hold these values; the file was not touched
    notTagged,  // a format without a tag block TagLib writes
    leftAlone,  // untouched, for `reason`
};

struct Outcome {
    Status status = Status::leftAlone;
    std::vector<Change> changes;
    // Why the file was left alone or is not tagged; with `written`, why the
    // replacement is not known to be on the disk (its folder failed to sync).
    std::string reason;
    std::string note; // something the user should know that is not a failure
};

// `analysed` is the file as it was before its analysis began; a file that
// differs from it now is left alone. With `dryRun` nothing is written.
Outcome write(const std::filesystem::path& path, const TagValues::Wanted& wanted, const FileIdentity& analysed,
              bool dryRun);

} // namespace TagWriter

#pragma once

#include "cli/FileDigest.h"
#include "cli/FileIdentity.h"
#include "cli/TagFile.h"
#include "cli/TagValues.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Puts a key and a tempo into a file's own tags with TagLib, losing nothing:
// only the fields below change, every other tag, picture and frame stays, and
// the audio's bytes are compared, and the copy decoded against the original,
// before the result replaces the original.
//
//   MP3, WAV, AIFF/AIFC  ID3v2 TKEY, TBPM (and COMM for the wheel code);
//                        an existing tag keeps its version (2.3 or 2.4), a
//                        new one is 2.3, which every DJ program reads
//   FLAC                 Vorbis comments INITIALKEY, BPM (and COMMENT)
//   M4A, MP4, M4B, ALAC  ----:com.apple.iTunes:initialkey, tmpo (and ©cmt)
//   AAC (ADTS), CAF      not written: TagLib writes no tags there
//
// A key or tempo the file already holds is the user's and is kept, unless
// the caller asks to overwrite it; the wheel code goes into the comment only
// alongside a key that is written.
namespace TagWriter {

struct Change {
    std::string field;  // as the format names it: "TKEY", "INITIALKEY", "tmpo"
    std::string before; // empty when the field was absent
    std::string after;
};

// A field that holds a value of its own, which was not replaced.
struct Kept {
    std::string field;
    std::string value;
};

enum class Status {
    written,    // replaced by a copy holding the new values
    wouldWrite, // a dry run that found changes
    unchanged,  // the tags already hold these values, or keep their own; the file was not touched
    notTagged,  // a format without a tag block TagLib writes
    leftAlone,  // untouched, for `reason`
};

struct Outcome {
    Status status = Status::leftAlone;
    std::vector<Change> changes;
    std::vector<Kept> kept;
    // Why the file was left alone or is not tagged; with `written`, why the
    // replacement is not known to be on the disk (its folder failed to sync).
    std::string reason;
    std::string note; // something the user should know that is not a failure
};

struct Options {
    bool dryRun = false;    // say what would change, write nothing
    bool overwrite = false; // replace a key or tempo the file holds
};

// A rewrite tried out by rehearse() on an unnamed copy of the file, which no
// folder ever lists and the system removes with its last descriptor.
struct Rehearsal {
    TagValues::Wanted wanted;
    Options options;
    std::optional<FileDigest> proven; // the rewritten copy, which decoded as the original does
    std::optional<Failure> refused;   // why the rewrite would change the audio
};

// A file as it was before its analysis read it: what it is, what its tag
// fields hold, where its audio lies, and whether it may be rewritten. Taken
// once; write() confirms that the file is still this one before using it.
struct Inspection {
    TagFile::Format format = TagFile::Format::none;
    Result<void, Failure> found;  // fails when the file could not be looked at
    std::filesystem::path target; // links resolved
    FileIdentity identity;
    Result<void, Failure> readable;    // fails when TagLib cannot read its tags
    std::array<std::string, 3> names;  // by TagFile::Field
    std::array<std::string, 3> values; // by TagFile::Field; empty when absent
    Result<void, Failure> writable;    // read-only, other hard links
    Result<void, Failure> safe;        // TagFile::safeToRewrite
    std::optional<std::vector<TagFile::Span>> audio;
    std::optional<TagFile::AudioProperties> properties;
    std::optional<Rehearsal> rehearsal; // none until rehearse(), or when it could not be made

    const std::string& value(TagFile::Field field) const { return values[std::size_t(field)]; }
    const std::string& name(TagFile::Field field) const { return names[std::size_t(field)]; }
    // Both a key and a tempo of its own: nothing for a writer that keeps them.
    bool holdsKeyAndTempo() const;
};

Inspection inspect(const std::filesystem::path& path);

// Tries `wanted` out on an unnamed copy of the file and decodes it against
// the original, on the worker that analysed it: write() with the same values
// then only has to find its own copy byte for byte the rehearsal's, and the
// decode costs the one thread that writes nothing. Nothing is tried where
// write() would write nothing.
void rehearse(Inspection& file, const TagValues::Wanted& wanted, const Options& options);

// Writes `wanted` into the file `before` describes, unless it changed since.
Outcome write(const Inspection& before, const TagValues::Wanted& wanted, const Options& options);

} // namespace TagWriter

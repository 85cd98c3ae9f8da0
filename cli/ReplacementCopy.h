#pragma once

#include "cli/FileIdentity.h"
#include "files/ReplacementFile.h"

#include <filesystem>

// A copy of a file, made beside it as a ReplacementFile, that is edited in
// place and then takes the original's place in one rename: until then the
// original is untouched, and a crash, a full disk or a failing share leaves
// either the old file or the new one, never half of either.
class ReplacementCopy {
public:
    // Copies `target` (a regular file, links already resolved), which must
    // still be `expected`; the failure says why no copy could be made.
    static Result<ReplacementCopy, Failure> make(const std::filesystem::path& target, const FileIdentity& expected);

    const std::filesystem::path& path() const { return m_path; }
    // The copy, open for reading and writing, until commit().
    const FileDescriptor& copy() const { return m_file.descriptor(); }
    // The original the copy was made from, open for reading (never by a
    // link put in its place).
    const FileDescriptor& original() const { return m_original; }

    // Gives the copy the original's owner, group, permissions and extended
    // attributes, writes it through to the disk, confirms that the original
    // is still `expected`, and commits it over the original, renaming it
    // within the folder opened at make() and only over the inode `expected`
    // names. On failure the original is as it was unless replaced().
    Result<void, Failure> commit();

    // True once the copy has taken the original's place, even when writing
    // the folder through failed afterwards.
    bool replaced() const { return m_replaced; }

private:
    ReplacementCopy(std::filesystem::path target, const FileIdentity& expected, ReplacementFile file);

    std::filesystem::path m_target;
    FileIdentity m_expected;
    ReplacementFile m_file;
    FileDescriptor m_original;
    std::filesystem::path m_path;
    bool m_replaced = false;
};

#pragma once

#include "cli/FileIdentity.h"

#include <filesystem>
#include <string>

// A copy of a file, made beside it, that is edited in place and then takes
// the original's place in one rename: until then the original is untouched,
// and a crash, a full disk or a failing share leaves either the old file or
// the new one, never half of either. The copy is hidden (".name.zovra-XXXXXX")
// so that folder walks skip it, and it is removed whenever it is not
// committed.
class ReplacementCopy {
public:
    // Copies `target` (a regular file, links already resolved), which must
    // still be `expected`.
    ReplacementCopy(const std::filesystem::path& target, const FileIdentity& expected);
    ~ReplacementCopy();
    ReplacementCopy(const ReplacementCopy&) = delete;
    ReplacementCopy& operator=(const ReplacementCopy&) = delete;

    // Empty when the copy is ready to be edited; otherwise why it is not.
    const std::string& error() const { return m_error; }
    const std::filesystem::path& path() const { return m_path; }

    // Writes the copy through to the disk (fsync and close, each checked),
    // gives it the original's permissions, owner, group and extended
    // attributes, checks that the original is still `expected`, renames it
    // over the original and writes the folder through. Empty on success,
    // otherwise the reason, with the original as it was (except when only
    // the folder's fsync fails: the new file is then in place, and said so).
    std::string commit();

    // True once the copy has taken the original's place (even if writing
    // the folder through failed afterwards).
    bool replaced() const { return m_committed; }

private:
    std::string fail(const std::string& what, int error);

    std::filesystem::path m_target;
    FileIdentity m_expected;
    std::filesystem::path m_path;
    int m_fd = -1;
    std::string m_error;
    bool m_committed = false;
};

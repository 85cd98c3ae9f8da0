#pragma once

#include "files/FileDescriptor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <chrono>

#include <functional>

#include <sys/stat.h>

// Replaces a file's contents so that the change is either whole and on disk
// or not made at all. The new contents go to a temporary file beside the
// target (same folder, so the final rename stays within one file system);
// commit() then syncs it, closes it, renames it over the target and syncs the
// folder, checking every step: network and FUSE file systems report
// write-back errors and quota only at fsync or close, and a rename after an
// unchecked close can replace a good file with an empty one. Until the rename
// the target is untouched; a temporary left uncommitted is removed, and so is
// one pending when the process is interrupted (PendingTemporaries).
//
// The folder is opened once; the temporary is created, renamed and removed
// relative to that descriptor, so a folder renamed or a link swapped in for a
// name meanwhile cannot send a step elsewhere.
//
// Paths are texts in LocalPath's form (every byte of a file name kept). Plain
// POSIX calls; not for the main thread when the folder may be slow.
class ReplacementFile {
public:
    // Creates the temporary file (O_CREAT | O_EXCL, never following a link),
    // open for reading and writing.
    // Its mode is the target's when the target exists, otherwise the usual
    // 0666 less the umask. A target that is a symbolic link has the file it
    // points at replaced, the link kept. The failure names its step
    // ("create: Permission denied").
    static Result<ReplacementFile, Failure> create(const QString& target);
    ~ReplacementFile();

    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&& other) noexcept;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The temporary file, for writers that want the descriptor or the name
    // themselves. Both stay valid until commit() or destruction.
    int fd() const { return m_fd.get(); }
    const FileDescriptor& descriptor() const { return m_fd; }
    QString temporaryPath() const;
    // The target's folder, open until destruction, and the target's name in it.
    int folder() const { return m_folder.get(); }
    const QByteArray& targetName() const { return m_targetName; }

    // Writes all of `bytes` at the current offset.
    Result<void, Failure> write(QByteArrayView bytes);

    // fsync, close, rename over the target, fsync the folder; the failure
    // names the step ("fsync: Input/output error"). After a failure the
    // temporary is gone and, unless only the folder's sync failed, the target
    // is as it was. A folder sync the file system does not support (EINVAL)
    // counts as done. Once only.
    Result<void, Failure> commit();
    // The same, renaming only over a target that `stillTarget` accepts, as it
    // is just before the rename (looked at without following a link); what it
    // refuses fails the commit with its own failure. Where the file system
    // can exchange two names atomically, the target displaced is checked
    // again and put back unless it still passes.
    using TargetCheck = std::function<Result<void, Failure>(const struct stat& target)>;
    Result<void, Failure> commit(const TargetCheck& stillTarget);

    // Names a temporary of this class: "." NAME ".zovra-" six letters or
    // digits ".tmp". Hidden, so that folder walks pass over it.
    static bool isTemporaryName(QByteArrayView name);

    // Removes from `folder` the temporaries an earlier process left (killed,
    // crashed, or its machine lost power), each last changed at least
    // `minAge` ago and open in no other process; the paths removed.
    static QStringList removeLeftovers(const QString& folder, std::chrono::seconds minAge);

private:
    explicit ReplacementFile(QByteArray target) : m_target(std::move(target)) {}
    Failure fail(const char* step, int error);
    void discard();

    QByteArray m_target;    // resolved through a symbolic link
    QByteArray m_temporary; // empty once renamed or removed
    FileDescriptor m_folder;
    QByteArray m_targetName;
    QByteArray m_temporaryName;
    FileDescriptor m_fd;
    int m_pendingSlot = -1; // in PendingTemporaries, while the temporary exists
};

// The whole of `bytes` as the new contents of `target`, through a
// ReplacementFile.
Result<void, Failure> replaceFileContents(const QString& target, QByteArrayView bytes);

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Replaces a file's contents so that the change is either whole and on disk
// or not made at all. The new contents go to a temporary file beside the
// target (same folder, so the final rename stays within one file system);
// commit() then syncs it, closes it, renames it over the target and syncs the
// folder, checking every step: network and FUSE file systems report
// write-back errors and quota only at fsync or close, and a rename after an
// unchecked close can replace a good file with an empty one. Until the rename
// the target is untouched; a temporary left uncommitted is removed.
//
// Paths are texts in LocalPath's form (every byte of a file name kept). Plain
// POSIX calls; not for the main thread when the folder may be slow.
class ReplacementFile {
public:
    // Creates the temporary file (O_CREAT | O_EXCL, never following a link).
    // Its mode is the target's when the target exists, otherwise the usual
    // 0666 less the umask. A target that is a symbolic link has the file it
    // points at replaced, the link kept. On failure isOpen() is false and
    // error() holds the reason.
    explicit ReplacementFile(const QString& target);
    ~ReplacementFile();

    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&& other) noexcept;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // The temporary file, for writers that want the descriptor or the name
    // themselves. Both stay valid until commit() or destruction.
    int fd() const { return m_fd; }
    QString temporaryPath() const;

    // Writes all of `bytes` at the current offset; false (and error()) when
    // the system refuses any part.
    bool write(QByteArrayView bytes);

    // fsync, close, rename over the target, fsync the folder. False with
    // error() set when any step fails; the temporary is then gone and, unless
    // only the folder's sync failed, the target is as it was. A folder sync
    // the file system does not support (EINVAL) counts as done.
    bool commit();

    // errno of the first failure, 0 while none.
    int error() const { return m_error; }
    // The step that failed and the system's reason ("fsync: Input/output error").
    QString errorString() const;

private:
    bool fail(const char* step, int error);
    void discard();

    QByteArray m_target;    // resolved through a symbolic link
    QByteArray m_temporary; // empty once renamed or removed
    int m_fd = -1;
    int m_error = 0;
    const char* m_failedStep = "";
};

// The whole of `bytes` as the new contents of `target`, through a
// ReplacementFile. On failure returns false and puts the reason in `error`
// when given.
bool replaceFileContents(const QString& target, QByteArrayView bytes, QString* error = nullptr);

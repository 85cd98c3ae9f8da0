#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>

class QUrl;

// Local paths as QStrings without losing a byte. A Linux file name is bytes,
// and names that are not valid UTF-8 exist (an old Latin-1 "caf\xe9.wav");
// Qt's own decoding turns their bad bytes into U+FFFD, and the file can no
// longer be opened under the path it gave. Here valid UTF-8 decodes as usual
// and each byte of an invalid sequence becomes the lone low surrogate
// U+DC00 + byte (U+DC80..U+DCFF), which valid UTF-8 never yields; encoding
// turns those back into their bytes. Every path crossing between the file
// system and a QString goes through this. Qt Core only.
namespace LocalPath {

// Bytes of a path (without NUL) to the path's text; exact both ways with
// toBytes().
QString fromBytes(const QByteArray& bytes);

// The bytes to hand to the file system: escapes become their raw bytes,
// everything else UTF-8.
QByteArray toBytes(const QString& path);

std::filesystem::path toFileSystem(const QString& path);
QString fromFileSystem(const std::filesystem::path& path);

// For people and for text files (rows, detail, CSV, JSON, copy): the
// escapes shown as U+FFFD. Unchanged when there is none.
QString displayable(const QString& path);

// The path of a local file: URL, its percent-encoded bytes kept as they are
// (QUrl::toLocalFile decodes them lossily). A host becomes the "//host"
// prefix, as toLocalFile gives it. Empty for any other URL.
QString fromUrl(const QUrl& url);

// The file: URL of an absolute path, percent-encoding the path's own bytes.
QUrl toUrl(const QString& absolutePath);

// The process's working folder, bytes kept.
QString currentFolder();

// Whether the system takes `path` from the root, not from the working folder:
// it starts with '/'. QDir::isAbsolutePath also takes a name that starts with
// ':' (Qt's embedded resources) for absolute, which to the system is a
// relative name like any other.
bool isAbsolute(const QString& path);

// `path` made absolute against the working folder; an absolute path is
// returned as it is, without asking for the folder.
QString absolute(const QString& path);

// `path` without "." and ".." components, repeated or trailing slashes, as
// QDir::cleanPath makes it; cleaning it again changes nothing, which Qt 6.8's
// cleanPath alone does not promise ("/.//a" becomes "//a", "/..//" "/../").
QString clean(const QString& path);

// What a path names now; symbolic links are followed.
enum class Kind {
    missing, // nothing there, a dangling link, or it cannot be looked at
    file,    // a regular file
    folder,
    other, // a pipe, socket or device
};
// When it is missing and `error` is given, the system's reason (errno) goes there.
Kind kindOf(const QString& path, int* error = nullptr);

} // namespace LocalPath

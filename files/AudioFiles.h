#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Which files count as audio, how files and folders expand into the list of
// audio files inside them, and when two paths name the same file. Shared by
// the window's library and zovra-cli. Qt Core only.
namespace AudioFiles {

// The lower-case extensions that count as audio (AudioFormats' table).
const QSet<QString>& audioExtensions();

// True when the extension of the file name (after the last dot of the last
// component), lower-cased, is one of audioExtensions(). Looks at the name only.
bool qualifies(const QString& fileName);

// Identity key of a path: absolute, with ".", ".." and repeated separators
// resolved. Two paths are the same file when their keys are equal.
QString identityKey(const QString& path);

// Hears of each file or folder left out for a reason other than its name
// (hidden, or not an audio extension): one that cannot be looked at or read,
// with the system's reason (the path or a folder above it is too long, no
// permission, gone), or a file under an audio name that is not a regular file.
using SkipReport = std::function<void(const QString& path, const QString& reason)>;

// What a folder walk does with a symbolic link to a folder inside it. By
// default it is left out, which keeps a link back up the tree from making
// the walk endless, and `notFollowed` hears of it. Followed, each real
// folder (device and inode) is still walked once, so loops end; a folder
// reached by two ways is listed under the first in name order.
struct FolderLinks {
    bool follow = false;
    std::function<void(const QString& path)> notFollowed;
};

// Hears of each file a folder walk passes over for its name: an entry that is
// not hidden, not a folder (nor a link to one) and whose extension does not
// qualify, whatever it is (a cover.jpg, a pipe named notes.txt, a dangling
// link named readme). In the walk's order, not sorted. Hidden entries are not
// told of, nor is a path given to expand() itself: its caller knows its name.
// Unset, the walk looks at nothing more than it needs for the audio files.
using NotAudio = std::function<void(const QString& path)>;

// Appends the audio files at `path` to `into`: a file is taken when its name
// qualifies (even if hidden); a folder is walked recursively, hidden entries
// skipped and not entered, and its qualifying files appended sorted by whole
// path in the file manager's natural order. Nothing exists there: nothing
// added. What is left out otherwise goes to `report` when one is given, and
// what a walk passes over for its name to `notAudio`.
void expand(const QString& path, QStringList& into, const SkipReport& report = {}, const FolderLinks& links = {},
            const NotAudio& notAudio = {});

// Expands each path in order, then drops candidates whose identity key is in
// `known` or repeated in the batch; the keys of the taken ones are added to
// `known`. Taken paths keep the form expand() gave them. A file passed over
// goes to `notAudio` as often as the batch's walks reach it.
QStringList expandNew(const QStringList& paths, QSet<QString>& known, const SkipReport& report = {},
                      const FolderLinks& links = {}, const NotAudio& notAudio = {});

} // namespace AudioFiles

#include "files/AudioFiles.h"

#include "files/AudioFormats.h"
#include "files/LocalPath.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace AudioFiles {

namespace {

// The file manager's order: case-insensitive, digit runs by value, in the
// user's locale. Under the C locale Qt's collator drops numeric mode and
// compares code points ("Track 10" before "track 2"), so there the neutral
// English order stands in for it.
QCollator fileManagerCollator()
{
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

void tell(const SkipReport& report, const QString& path, int error)
{
    if (report)
        report(path, QString::fromLocal8Bit(std::strerror(error)));
}

void tellNotRegular(const SkipReport& report, const QString& path)
{
    if (report)
        report(path, QStringLiteral("not a regular file"));
}

// The folders a walk has entered, by device and inode.
using Walked = std::set<std::pair<dev_t, ino_t>>;

// Appends the qualifying files under `folder` (its text and its bytes), all
// levels deep. Names are read as bytes, so that names that are not valid
// UTF-8 are kept (see LocalPath). Hidden entries are neither listed nor
// entered. Symbolic links to files are taken; links to folders as `links`
// says. Only regular files are taken: a pipe would block its reader for
// ever. What is left out for a reason other than its name goes to `report`,
// what is left out for its name to `notAudio`.
void walk(const QString& folder, const QByteArray& bytes, QStringList& found, const SkipReport& report,
          const FolderLinks& links, const NotAudio& notAudio, Walked& walked)
{
    DIR* dir = ::opendir(bytes.constData());
    if (!dir) {
        tell(report, folder, errno);
        return;
    }
    struct stat self {};
    if (::fstat(::dirfd(dir), &self) == 0 && !walked.emplace(self.st_dev, self.st_ino).second) {
        ::closedir(dir); // reached again through a link
        return;
    }
    const bool endsInSeparator = bytes.endsWith('/');
    const QString folderPrefix = endsInSeparator ? folder : folder + u'/';
    const QByteArray bytesPrefix = endsInSeparator ? bytes : bytes + '/';
    std::vector<std::pair<QString, QByteArray>> subfolders;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0)
                tell(report, folder, errno);
            break;
        }
        const QByteArray name(entry->d_name);
        if (name.startsWith('.')) // hidden, and "." and ".."
            continue;
        const QString fileName = LocalPath::fromBytes(name);
        const QString entryPath = folderPrefix + fileName;
        const QByteArray entryBytes = bytesPrefix + name;
        struct stat status {};
        if (::lstat(entryBytes.constData(), &status) != 0) {
            tell(report, entryPath, errno); // a folder or an audio file, for all we know
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            subfolders.emplace_back(entryPath, entryBytes);
            continue;
        }
        const bool link = S_ISLNK(status.st_mode);
        // A link is only looked through when its name qualifies, links to
        // folders matter to the caller, or the caller hears of the files
        // passed over (a link to a folder is none).
        const bool folderLinksMatter = links.follow || links.notFollowed;
        const bool audioName = qualifies(fileName);
        if (!audioName && !(link && (folderLinksMatter || notAudio))) {
            if (notAudio)
                notAudio(entryPath);
            continue;
        }
        if (link && ::stat(entryBytes.constData(), &status) != 0) {
            if (audioName)
                tell(report, entryPath, errno); // dangling
            else if (notAudio)
                notAudio(entryPath);
            continue;
        }
        if (link && S_ISDIR(status.st_mode) && folderLinksMatter) {
            if (links.follow)
                subfolders.emplace_back(entryPath, entryBytes);
            else
                links.notFollowed(entryPath);
        } else if (!audioName) {
            if (notAudio && !S_ISDIR(status.st_mode))
                notAudio(entryPath);
        } else if (!S_ISREG(status.st_mode)) {
            tellNotRegular(report, entryPath);
        } else {
            found.append(entryPath);
        }
    }
    ::closedir(dir);
    // In name order, so that a folder reached by two ways (with links
    // followed) is always listed under the same one.
    std::sort(subfolders.begin(), subfolders.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [subfolder, subfolderBytes] : subfolders)
        walk(subfolder, subfolderBytes, found, report, links, notAudio, walked);
}

void sortLikeFileManager(QStringList& paths)
{
    const QCollator collator = fileManagerCollator();
    struct Entry {
        QCollatorSortKey key;
        QString path;
    };
    std::vector<Entry> entries;
    entries.reserve(paths.size());
    for (const QString& p : paths)
        entries.push_back({collator.sortKey(p), p});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key.compare(b.key) < 0; });
    for (qsizetype i = 0; i < paths.size(); ++i)
        paths[i] = entries[size_t(i)].path;
}

} // namespace

const QSet<QString>& audioExtensions()
{
    static const QSet<QString> extensions = [] {
        const QStringList list = AudioFormats::extensions();
        return QSet<QString>(list.cbegin(), list.cend());
    }();
    return extensions;
}

bool qualifies(const QString& fileName)
{
    return AudioFormats::ofFileName(fileName) != nullptr;
}

QString identityKey(const QString& path)
{
    return LocalPath::clean(LocalPath::absolute(path));
}

void expand(const QString& path, QStringList& into, const SkipReport& report, const FolderLinks& links,
            const NotAudio& notAudio)
{
    int error = 0;
    switch (LocalPath::kindOf(path, &error)) {
    case LocalPath::Kind::file:
        if (qualifies(path))
            into.append(path);
        return;
    case LocalPath::Kind::folder:
        break;
    case LocalPath::Kind::missing:
        tell(report, path, error);
        return;
    case LocalPath::Kind::other:
        // A pipe, socket or device under an audio name would block its reader
        // for ever; like the folder walk, take regular files only.
        if (qualifies(path))
            tellNotRegular(report, path);
        return;
    }
    QStringList found;
    Walked walked;
    walk(path, LocalPath::toBytes(path), found, report, links, notAudio, walked);
    sortLikeFileManager(found);
    into.append(found);
}

QStringList expandNew(const QStringList& paths, QSet<QString>& known, const SkipReport& report,
                      const FolderLinks& links, const NotAudio& notAudio)
{
    QStringList candidates;
    for (const QString& p : paths)
        expand(p, candidates, report, links, notAudio);

    QStringList taken;
    for (const QString& candidate : candidates) {
        const QString key = identityKey(candidate);
        if (known.contains(key))
            continue;
        known.insert(key);
        taken.append(candidate);
    }
    return taken;
}

} // namespace AudioFiles

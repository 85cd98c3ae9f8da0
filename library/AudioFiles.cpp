#include "AudioFiles.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <vector>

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

// Qualifying files under `folder`, all levels deep, in the order the walk met
// them. Hidden entries are neither listed nor entered (no QDir::Hidden).
// Symbolic links to files are taken; links to folders are not followed, so a
// link back up the tree cannot make the walk endless. Unreadable subfolders
// are skipped by the iterator without a word.
QStringList walk(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (qualifies(it.fileName()))
            found.append(path);
    }
    return found;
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
    static const QSet<QString> extensions{
        QStringLiteral("wav"), QStringLiteral("wave"), QStringLiteral("mp3"),
        QStringLiteral("m4a"), QStringLiteral("aac"),  QStringLiteral("aif"),
        QStringLiteral("aiff"), QStringLiteral("aifc"), QStringLiteral("flac"),
        QStringLiteral("caf"), QStringLiteral("mp4"),  QStringLiteral("alac"),
        QStringLiteral("m4b"),
    };
    return extensions;
}

bool qualifies(const QString& fileName)
{
    const QString name = fileName.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return audioExtensions().contains(name.mid(dot + 1).toLower());
}

QString identityKey(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

void expand(const QString& path, QStringList& into)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    if (info.isFile()) {
        if (qualifies(path))
            into.append(path);
        return;
    }
    // A pipe, socket or device under an audio name would block its reader
    // for ever; like the folder walk, take regular files only.
    if (!info.isDir())
        return;
    QStringList found = walk(path);
    sortLikeFileManager(found);
    into.append(found);
}

QStringList expandNew(const QStringList& paths, QSet<QString>& known)
{
    QStringList candidates;
    for (const QString& p : paths)
        expand(p, candidates);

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

/*
 * Gathers candidate folders from the standard locations, two kinds of bookmark file and the
 * mounted volumes, and reduces them to one list of sidebar URLs. ofThisUser finds and reads the
 * sources and fills a Found; the two parsers and userVolumes get their input as arguments, and
 * merged asks a callback whether a folder exists. Both parsers pass each URI through localPath, so
 * an unusable one comes back as an empty string and is dropped. The order in which Found is walked
 * decides where a repeated folder appears, because the first occurrence wins.
 */
#include "app/desktop/DialogPlaces.h"

#include "files/LocalPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// A local folder's path from a bookmark's URI; empty for anything else
// (sftp://, trash:/, recentdocuments:/, a path that is not absolute, ...).
QString localPath(const QString& uri)
{
    // Strict mode makes a malformed URI invalid instead of having Qt repair it into a path the
    // bookmark never named.
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    return LocalPath::isAbsolute(path) ? LocalPath::clean(path) : QString();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that is missing or cannot be opened reads as empty, which both parsers turn into an
    // empty list.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

namespace DialogPlaces {

QStringList gtkBookmarks(const QByteArray& file)
{
    QStringList folders;
    for (const QByteArray& line : file.split('\n')) {
        const QByteArray uri = line.trimmed().split(' ').constFirst();
        const QString path = localPath(QString::fromUtf8(uri));
        if (!path.isEmpty())
            folders << path;
    }
    return folders;
}

QStringList kdePlaces(const QByteArray& xbel)
{
    QStringList folders;
    QXmlStreamReader xml(xbel);
    QString href;
    bool hidden = false;
    QString element;
    // Malformed XML also ends the loop, as the reader counts an error as the end; the folders
    // found before it are kept.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            element = xml.name().toString();
            if (element == QLatin1String("bookmark")) {
                href = xml.attributes().value(QLatin1String("href")).toString();
                hidden = false;
            }
            break;
        case QXmlStreamReader::Characters:
            if (element == QLatin1String("IsHidden") && xml.text().trimmed() == QLatin1String("true"))
                hidden = true;
            break;
        case QXmlStreamReader::EndElement:
            // Clearing the name at each end tag keeps the whitespace that follows a closed
            // IsHidden from being read as its text.
            element.clear();
            if (xml.name() == QLatin1String("bookmark")) {
                // The decision waits for the end tag because IsHidden is nested inside the
                // bookmark, after its href has been read.
                const QString path = localPath(href);
                if (!hidden && !path.isEmpty())
                    folders << path;
                href.clear();
            }
            break;
        default:
            break;
        }
    }
    return folders;
}

QStringList userVolumes(const QStringList& mounts)
{
    QStringList volumes;
    for (const QString& mount : mounts) {
        const QString path = LocalPath::clean(mount);
        // The trailing slash demands a whole directory name: "/media/usb" passes, while "/media"
        // and "/mediafoo" do not.
        for (const QLatin1String root : {QLatin1String("/media/"), QLatin1String("/run/media/"), QLatin1String("/mnt/")})
            if (path.startsWith(root) && path.size() > root.size()) {
                volumes << path;
                break;
            }
    }
    return volumes;
}

QList<QUrl> merged(const Found& found, const std::function<bool(const QString&)>& isFolder)
{
    QList<QUrl> places{QUrl(QStringLiteral("file:"))};
    QStringList seen;
    const QString home = LocalPath::clean(found.home);
    // Paths are compared after cleaning, so two spellings that clean to the same path count once.
    // The callback comes last and is asked only about paths not yet listed.
    auto add = [&](const QString& folder) {
        const QString path = LocalPath::clean(folder);
        if (path.isEmpty() || seen.contains(path) || !isFolder(path))
            return;
        seen << path;
        places << QUrl::fromLocalFile(path);
    };
    add(home);
    for (const QString& folder : found.userFolders)
        if (LocalPath::clean(folder) != home)
            add(folder);
    for (const QString& folder : found.bookmarks)
        add(folder);
    for (const QString& folder : found.volumes)
        add(folder);
    return places;
}

QList<QUrl> ofThisUser()
{
    Found found;
    found.home = QDir::homePath();
    for (const auto location :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation,
          QStandardPaths::MusicLocation, QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation})
        found.userFolders << QStandardPaths::writableLocation(location);

    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    found.bookmarks << gtkBookmarks(readAll(config + QStringLiteral("/gtk-3.0/bookmarks")));
    // Where GTK 2 and old GNOME kept them.
    found.bookmarks << gtkBookmarks(readAll(QDir::homePath() + QStringLiteral("/.gtk-bookmarks")));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    found.bookmarks << kdePlaces(readAll(data + QStringLiteral("/user-places.xbel")));

    QStringList mounts;
    const auto volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& volume : volumes)
        if (volume.isValid() && volume.isReady())
            mounts << volume.rootPath();
    found.volumes = userVolumes(mounts);

    // isDir follows symbolic links, so a bookmark that links to a folder is kept.
    return merged(found, [](const QString& path) { return QFileInfo(path).isDir(); });
}

} // namespace DialogPlaces

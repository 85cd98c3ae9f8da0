// libFuzzer target: the user's files that the file dialogs' sidebar is made
// of. The first byte picks the reader:
//   0  GTK's bookmarks file, any bytes
//   1  GTK's bookmarks file written from folder names (NUL between them), as
//      GTK writes it: each folder must come back, as it was and in order
//   2  KDE's user-places.xbel, any bytes
//   3  KDE's user-places.xbel written from folder names, every other one
//      hidden: each shown folder must come back, as it was and in order
//   4  mount points, one a line: the user's volumes among them
//   5  found places (home, user folders, bookmarks, volumes: absolute paths,
//      a line each, sections after 0x01 bytes) merged, with every third name
//      taken for no folder
//   6  a home laid out from the bytes (xdg-user-dirs' user-dirs.dirs, GTK's
//      bookmarks and KDE's places, after 0x01 bytes) read as the dialogs do
// Besides the sanitizers' own checks it stops on a place that is not a clean
// absolute local path, a place listed twice or not a folder, and a folder
// that was written but not read back.

#include "app/desktop/DialogPlaces.h"
#include "files/LocalPath.h"
#include "fuzz/FuzzInputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamWriter>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

namespace {

using FuzzInputFile::check;

bool isCleanAbsolute(const QString& path)
{
    return path.startsWith(u'/') && QDir::cleanPath(path) == path;
}

void checkFolders(const QStringList& folders, qsizetype most)
{
    check(folders.size() <= most, "no more folders than entries");
    for (const QString& folder : folders)
        check(isCleanAbsolute(folder), "every folder is a clean absolute path");
}

// Names as Qt gives them (QStandardPaths, QUrl): UTF-8, each made absolute
// and clean.
QStringList foldersNamed(const QByteArray& bytes)
{
    QStringList folders;
    if (bytes.isEmpty())
        return folders;
    for (const QByteArray& name : bytes.split('\0'))
        folders << LocalPath::clean(u'/' + QString::fromUtf8(name));
    return folders;
}

QStringList lines(const QByteArray& bytes)
{
    QStringList found;
    for (const QByteArray& line : bytes.split('\n'))
        found << QString::fromUtf8(line);
    return found;
}

void gtkWritten(const QByteArray& bytes)
{
    const QStringList folders = foldersNamed(bytes);
    QByteArray file;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        file += QUrl::fromLocalFile(folders[i]).toEncoded();
        // Every other one with a label, as GTK writes a renamed bookmark.
        if (i % 2)
            file += ' ' + folders[i].toUtf8().replace('\n', ' ').replace('\r', ' ');
        file += '\n';
    }
    check(DialogPlaces::gtkBookmarks(file) == folders, "every written GTK bookmark is read back");
}

void kdeWritten(const QByteArray& bytes)
{
    const QStringList folders = foldersNamed(bytes);
    QByteArray xbel;
    QXmlStreamWriter xml(&xbel);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE xbel>"));
    xml.writeStartElement(QStringLiteral("xbel"));
    QStringList shown;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString url = QString::fromLatin1(QUrl::fromLocalFile(folders[i]).toEncoded());
        xml.writeStartElement(QStringLiteral("bookmark"));
        xml.writeAttribute(QStringLiteral("href"), url);
        xml.writeTextElement(QStringLiteral("title"), url);
        xml.writeStartElement(QStringLiteral("info"));
        xml.writeStartElement(QStringLiteral("metadata"));
        xml.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://www.kde.org"));
        xml.writeTextElement(QStringLiteral("ID"), QString::number(i));
        if (i % 2)
            xml.writeTextElement(QStringLiteral("IsHidden"), QStringLiteral("true"));
        else
            shown << folders[i];
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    check(DialogPlaces::kdePlaces(xbel) == shown, "every written KDE place that is not hidden is read back");
}

void volumes(const QByteArray& bytes)
{
    const QStringList mounts = lines(bytes);
    const QStringList found = DialogPlaces::userVolumes(mounts);
    QStringList expected;
    for (const QString& mount : mounts) {
        const QString path = LocalPath::clean(mount);
        for (const char* root : {"/media/", "/run/media/", "/mnt/"})
            if (path.startsWith(QLatin1String(root)) && path.size() > qsizetype(std::strlen(root))) {
                expected << path;
                break;
            }
    }
    check(found == expected, "the volumes are the mounts below /media, /run/media and /mnt, in order");
}

// Every third name (by its characters) is not a folder.
bool fakeFolder(const QString& path)
{
    unsigned sum = 0;
    for (const QChar c : path)
        sum += c.unicode();
    return sum % 3 != 0;
}

void checkPlaces(const QList<QUrl>& places, const std::function<bool(const QString&)>& isFolder)
{
    check(!places.isEmpty() && places.first() == QUrl(QStringLiteral("file:")), "the computer comes first");
    QStringList seen;
    for (qsizetype i = 1; i < places.size(); ++i) {
        check(places[i].isLocalFile(), "every place is a local folder");
        const QString path = places[i].toLocalFile();
        check(!path.isEmpty() && QDir::cleanPath(path) == path, "every place is a clean path");
        check(!seen.contains(path), "no place is listed twice");
        check(isFolder(path), "every place is a folder");
        seen << path;
    }
}

void merged(const QByteArray& bytes)
{
    // Each found place is absolute, as QStandardPaths, the bookmarks' readers
    // and the mounts give them; not always clean.
    const QList<QByteArray> sections = bytes.split('\x01');
    const auto section = [&](qsizetype i) {
        QStringList found = i < sections.size() ? lines(sections[i]) : QStringList();
        for (QString& place : found)
            place.prepend(u'/');
        return found;
    };
    DialogPlaces::Found found;
    found.home = section(0).value(0);
    found.userFolders = section(1);
    found.bookmarks = section(2);
    found.volumes = section(3);
    const QList<QUrl> places = DialogPlaces::merged(found, fakeFolder);
    checkPlaces(places, fakeFolder);
    const QString home = LocalPath::clean(found.home);
    if (!home.isEmpty() && fakeFolder(home))
        check(places.size() > 1 && places[1].toLocalFile() == home, "the home comes right after the computer");
}

QString& home()
{
    static QString path;
    return path;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
          "the home's file written");
}

void ofThisUser(const QByteArray& bytes)
{
    const QList<QByteArray> parts = bytes.split('\x01');
    write(home() + QStringLiteral("/.config/user-dirs.dirs"), parts.value(0));
    write(home() + QStringLiteral("/.config/gtk-3.0/bookmarks"), parts.value(1));
    write(home() + QStringLiteral("/.local/share/user-places.xbel"), parts.value(2));
    checkPlaces(DialogPlaces::ofThisUser(), [](const QString& path) { return QFileInfo(path).isDir(); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A home of its own, with folders for the user-dirs and bookmarks to name.
    FuzzInputFile::setUp();
    home() = QString::fromStdString(FuzzInputFile::folder().string());
    for (const char* folder : {".config/gtk-3.0", ".local/share", "Music", "Sets/2024", "Crates"})
        check(QDir(home()).mkpath(QString::fromLatin1(folder)), "the home's folders made");
    const QByteArray path = QFile::encodeName(home());
    setenv("HOME", path.constData(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (path + "/.local/share").constData(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 7) {
    case 0: checkFolders(DialogPlaces::gtkBookmarks(bytes), bytes.count('\n') + 1); break;
    case 1: gtkWritten(bytes); break;
    // Entities may make many bookmarks of one, so no count holds here.
    case 2: checkFolders(DialogPlaces::kdePlaces(bytes), std::numeric_limits<qsizetype>::max()); break;
    case 3: kdeWritten(bytes); break;
    case 4: volumes(bytes); break;
    case 5: merged(bytes); break;
    default: ofThisUser(bytes); break;
    }
    return 0;
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The places the file dialogs list in their sidebar, as the desktop's own
// file managers list them: the computer, the home folder and the user's
// folders (Desktop, Documents, Downloads, Music, ...), the bookmarks GTK
// keeps (Files, GTK's dialogs) and those KDE keeps (Dolphin, KDE's dialogs),
// then the volumes mounted under /media, /run/media and /mnt.
//
// Only local folders that exist are listed, each once: the dialog browses
// nothing else, and a bookmark of a removed folder would lead nowhere.
namespace DialogPlaces {

// The local folders of GTK's bookmarks file: one "URI [label]" a line.
QStringList gtkBookmarks(const QByteArray& file);

// The local folders of KDE's user-places.xbel, without the ones the user
// hid.
QStringList kdePlaces(const QByteArray& xbel);

// The mount points among `mounts` that hold the user's own volumes.
QStringList userVolumes(const QStringList& mounts);

struct Found {
    QString home;
    QStringList userFolders;
    QStringList bookmarks;
    QStringList volumes;
};

// The sidebar's list: the computer ("file:"), then `found` in order, each
// existing folder once (a user folder that is the home itself, as
// xdg-user-dirs records a disabled one, is left out).
QList<QUrl> merged(const Found& found, const std::function<bool(const QString&)>& isFolder);

// Everything above, read from this user's files and this machine's mounts.
QList<QUrl> ofThisUser();

} // namespace DialogPlaces

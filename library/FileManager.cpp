/*
 * Shows a track in the desktop's file manager through a D-Bus call, and opens the track's folder
 * instead when there is no session bus or the call ends in an error.
 */
#include "library/FileManager.h"

#include "library/Track.h"
#include "files/LocalPath.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

void openFolder(const QString& path)
{
    // absolutePath() leaves out the file name: for /music/a.wav this opens /music.
    QDesktopServices::openUrl(LocalPath::toUrl(QFileInfo(path).absolutePath()));
}

} // namespace

void FileManager::reveal(const Track& track, const QByteArray& startupId)
{
    const QString path = track.path();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The URL carries the name's own bytes, which may not be valid UTF-8.
    call << QStringList{QString::fromLatin1(LocalPath::toUrl(QFileInfo(path).absoluteFilePath()).toEncoded())}
         << QString::fromLatin1(startupId);
    // Asynchronous: a file manager that starts slowly must not freeze the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The path is captured by value because the answer comes after reveal() has returned, when the
    // track may be gone.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher* finished) {
        if (finished->isError())
            openFolder(path);
        // Nothing else owns the watcher; deletion waits because it is still emitting this signal.
        finished->deleteLater();
    });
}

#include "app/instance/PrivateFolder.h"

#include "files/LocalPath.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

namespace {

// Absolute as well: a relative socket name is taken to be in /tmp.
bool isPrivate(const QString& folder)
{
    struct stat status {};
    return LocalPath::isAbsolute(folder) && ::lstat(LocalPath::toBytes(folder).constData(), &status) == 0
           && S_ISDIR(status.st_mode) && status.st_uid == ::getuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

QString forThisUser()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivate(runtime))
        return runtime;
    // Without a session (su, ssh without login, cron, containers). In a
    // shared temporary folder anyone may have made this name first: it is
    // used only when, made now or earlier, it turns out to be ours and closed.
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("zovra-%1").arg(::getuid()));
    ::mkdir(LocalPath::toBytes(own).constData(), S_IRWXU);
    return isPrivate(own) ? own : QString();
}

} // namespace PrivateFolder

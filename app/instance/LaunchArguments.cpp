#include "app/instance/LaunchArguments.h"

#include "files/LocalPath.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

QStringList LaunchArguments::paths(const QStringList& arguments, const QString& workingDirectory)
{
    static const QRegularExpression urlWithScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QDir base(workingDirectory);
    QStringList result;
    for (const QString& argument : arguments) {
        if (argument.isEmpty())
            continue;
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            // A URL without an absolute path ("file:a.mp3") names no file; in
            // a running window it would be taken from that window's folder.
            const QString path = LocalPath::fromUrl(QUrl(argument));
            if (LocalPath::isAbsolute(path))
                result << LocalPath::clean(path);
            continue;
        }
        // http:, smb: and the like name no file here.
        if (urlWithScheme.match(argument).hasMatch())
            continue;
        // "./" before a relative name, which QDir would take for absolute if
        // it began with ':'; cleaned away again.
        result << LocalPath::clean(LocalPath::isAbsolute(argument) ? argument
                                                                   : base.absoluteFilePath(QStringLiteral("./") + argument));
    }
    return result;
}

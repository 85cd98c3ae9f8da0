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
            const QString path = LocalPath::fromUrl(QUrl(argument));
            if (!path.isEmpty())
                result << QDir::cleanPath(path);
            continue;
        }
        // http:, smb: and the like name no file here.
        if (urlWithScheme.match(argument).hasMatch())
            continue;
        result << QDir::cleanPath(base.absoluteFilePath(argument));
    }
    return result;
}

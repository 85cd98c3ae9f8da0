#pragma once

#include <QString>
#include <QStringList>

// The files and folders named on the command line (what a file manager
// passes when it opens files with the application), in the given order:
// relative paths are taken from `workingDirectory`, file: URLs become their
// local paths, anything else that is not a local path is left out. Whether a
// path exists and is audio is the library's concern.
namespace LaunchArguments {

QStringList paths(const QStringList& arguments, const QString& workingDirectory);

} // namespace LaunchArguments

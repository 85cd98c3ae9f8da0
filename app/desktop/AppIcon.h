#pragma once

#include <QIcon>

// The application's icon as the window system shows it: the wordmark's ring
// on a rounded dark tile, the same drawing as the installed scalable icon.
namespace AppIcon {

QIcon make();

} // namespace AppIcon

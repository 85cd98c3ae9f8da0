#pragma once

#include <QIcon>

// The few icons the application's dialogs show, drawn as thin lines in the
// theme's colours at any size (muted, the accent while lit, faint while
// disabled) in place of the style's coloured pictures.
namespace LineIcon {

enum class Kind {
    back,
    forward,
    parent,
    newFolder,
    listView,
    detailView,
    folder,
    file,
    drive,
};

QIcon icon(Kind kind);

} // namespace LineIcon

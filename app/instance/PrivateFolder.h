#pragma once

#include <QString>

// A folder that only this user can reach, for the hand-over socket: the
// session's runtime folder ($XDG_RUNTIME_DIR) when it is one, otherwise
// zovra-<uid> in the temporary folder, made here. A folder counts when it is
// a folder itself (not a symbolic link), owned by this user and closed to
// everyone else. A name that someone else took first is never used.
namespace PrivateFolder {

// Empty when there is none.
QString forThisUser();

} // namespace PrivateFolder

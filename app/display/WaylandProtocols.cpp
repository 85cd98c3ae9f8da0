// The Wayland protocols' interface tables as wayland-scanner writes them,
// built as C++ with the rest. Their headers come first: C++ gives a const
// table external linkage only where it was declared extern before, and the
// hidden visibility the tables then carry is the one the library has anyway.
#include "gtk-shell-modal-client-protocol.h"
#include "server-decoration-palette-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
// NOLINTBEGIN(bugprone-suspicious-include): the generated tables are compiled here on purpose
#include "gtk-shell-modal-protocol.c"
#include "server-decoration-palette-protocol.c"
#include "xdg-activation-v1-protocol.c"
// NOLINTEND(bugprone-suspicious-include)
#pragma GCC diagnostic pop

#pragma once

#include "library/Store.h"

// The store's services on this desktop: the engine's analysis, the file
// dialogs, the default sound output, the file manager, the clipboard, the
// durable export writer and the event loop's timer.
Store::Services desktopServices();

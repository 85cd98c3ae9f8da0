#pragma once

#include <xcb/xcb.h>

// The X11 connection Qt opened, for what the application tells the window
// manager itself.
namespace X11Connection {

// Null when the application does not run on X11.
xcb_connection_t* get();

// The atom of `name`, made if need be; XCB_ATOM_NONE when the server did not
// answer.
xcb_atom_t atom(xcb_connection_t* connection, const char* name);

} // namespace X11Connection

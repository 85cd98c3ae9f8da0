#pragma once

// On GNOME's Wayland compositor a dialog opens where any new window would
// (the screen's top-left corner) unless the compositor is told it is modal:
// then it centres the dialog over the window it belongs to, as it does
// GTK's. From the first call on, every dialog of the application is marked
// so before it is first drawn. (Plasma centres dialogs by itself, and X11
// window managers read the dialog's window type, which Qt sets.)
namespace DialogPlacement {

void centreDialogsOverTheirWindow();

} // namespace DialogPlacement

#pragma once

// What screen readers learn of the widgets the window draws itself, beyond
// the names they give themselves: the window is a window, a line of text is
// text (or a button when a click on it does something), a caption is text,
// the wheel and the beating dot are pictures, the tempo factor's chips are
// radio buttons, the announcer's lines are notifications, and an open pop-up
// menu is one of the application's children; a menu taking the keyboard and
// giving it back does not tell them the window was activated. Install once,
// before the window is built.
namespace Accessibility {

void install();

} // namespace Accessibility

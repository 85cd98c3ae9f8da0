#pragma once

#include <QEasingCurve>

// Timing curves of the window's transitions. The two named curves are the
// usual cubic Béziers (ease-out 0,0,0.58,1; ease-in 0.42,0,1,1).
namespace Motion {

QEasingCurve easeOut();
QEasingCurve easeIn();

constexpr int toastInMs = 150;  // a toast appears
constexpr int toastOutMs = 250; // a toast leaves
constexpr int scrollMs = 150;   // the list brings the selected row into view
constexpr int spinnerTurnMs = 800;

} // namespace Motion

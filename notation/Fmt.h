#pragma once

#include <string>

// Texts of a tempo and a length, wherever they are shown, copied or exported.
// Always with a decimal point, whatever the process's locale.
namespace Fmt {

// Whole number when within 0.15 of one ("128" for 127.9), else "%.1f".
std::string bpm(double x);

// "m:ss" with the seconds rounded half away from zero; no hours field.
std::string duration(double seconds);

} // namespace Fmt

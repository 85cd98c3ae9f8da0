#pragma once

class QFont;

// Sets `font` to `points` device-independent pixels. QFont takes fractional
// sizes only in typographic points, which the toolkit turns into pixels with
// the screen's logical resolution.
void setFontSizeInPoints(QFont& font, double points);

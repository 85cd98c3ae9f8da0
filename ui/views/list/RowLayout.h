#pragma once

#include <QRectF>

// Geometry of one list row, a pure function of the row's rectangle and a few
// text measures, so painting and tests share it. Left to right: a 20-point
// position cell, the name block (name over format line), a flexible gap of
// at least 6 points, the result cell at the right; 12 points between
// neighbours and 16-point side margins.
namespace RowLayout {

constexpr double height = 54.0;
constexpr double marginX = 16.0;
constexpr double spacing = 12.0;
constexpr double minimumGap = 6.0;
constexpr double positionWidth = 20.0;
constexpr double spinnerSize = 12.0;
constexpr double nameLineGap = 3.0;
constexpr double keyWidth = 44.0;
constexpr double codeWidth = 34.0;
constexpr double codeHeight = 20.0;
constexpr double codeRadius = 5.0;
constexpr double tempoWidth = 42.0;
constexpr double accentBarWidth = 2.0;

// Width of the result cell of an analysed track: key, code and tempo boxes.
constexpr double doneResultWidth = keyWidth + spacing + codeWidth + spacing + tempoWidth;

struct Measures {
    double resultWidth = 0; // the result cell's natural width
    double nameWidth = 0;   // the name's natural width
    double nameLineHeight = 0;
    double formatWidth = 0;
    double formatLineHeight = 0;
};

struct Geometry {
    QRectF position; // the whole 20-point cell, row height
    QRectF spinner;  // 12 × 12, left-aligned and vertically centred in the cell
    QRectF name;     // the name line, as wide as the name may be drawn
    QRectF format;   // the format line
    QRectF result;   // the result cell, vertically centred, natural width
    QRectF key;      // analysed rows: 44-point box, text right-aligned
    QRectF code;     // analysed rows: 34 × 20 box
    QRectF tempo;    // analysed rows: 42-point box, text right-aligned
    QRectF accentBar;
    QRectF hairline;
};

Geometry compute(const QRectF& row, const Measures& measures);

} // namespace RowLayout

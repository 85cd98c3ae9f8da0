/*
 * Places the fixed cells inward from both side margins and leaves the remaining width to the name
 * block, so the name and format line are what shrink in a narrow row.
 */
#include "ui/views/list/RowLayout.h"

#include <algorithm>

namespace RowLayout {

Geometry compute(const QRectF& row, const Measures& m)
{
    Geometry g;
    const double top = row.top();
    const double midY = row.center().y();
    const double left = row.left() + marginX;
    const double right = row.right() - marginX;

    g.position = QRectF(left, top, positionWidth, row.height());
    g.spinner = QRectF(left, midY - spinnerSize / 2.0, spinnerSize, spinnerSize);

    g.result = QRectF(right - m.resultWidth, top, m.resultWidth, row.height());
    // Worked out for every row, whatever its result, but painted only for analysed ones.
    const double codeLeft = right - tempoWidth - spacing - codeWidth;
    g.tempo = QRectF(right - tempoWidth, top, tempoWidth, row.height());
    g.code = QRectF(codeLeft, midY - codeHeight / 2.0, codeWidth, codeHeight);
    g.key = QRectF(codeLeft - spacing - keyWidth, top, keyWidth, row.height());

    // The name block takes its natural width up to what the gap leaves.
    const double nameLeft = left + positionWidth + spacing;
    // In a 400-point row starting at 0 with a 144-point result, the result begins at 240 and the
    // name at 48, leaving 240 - 12 - 6 - 12 - 48 = 162. A row too narrow for that gives 0, not a
    // negative width.
    const double available = std::max(0.0, g.result.left() - spacing - minimumGap - spacing - nameLeft);
    const double blockWidth = std::min(available, std::max(m.nameWidth, m.formatWidth));
    const double blockHeight = m.nameLineHeight + nameLineGap + m.formatLineHeight;
    const double blockTop = midY - blockHeight / 2.0;
    g.name = QRectF(nameLeft, blockTop, std::min(available, m.nameWidth), m.nameLineHeight);
    g.format = QRectF(nameLeft, blockTop + m.nameLineHeight + nameLineGap, std::min(blockWidth, m.formatWidth),
                      m.formatLineHeight);

    g.accentBar = QRectF(row.left(), top, accentBarWidth, row.height());
    g.hairline = QRectF(row.left(), row.bottom() - 1.0, row.width(), 1.0);
    return g;
}

} // namespace RowLayout

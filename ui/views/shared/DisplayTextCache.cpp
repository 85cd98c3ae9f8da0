/*
 * Keeps two caches, one of text widths and one of finished text images, both keyed by font slot
 * and text, the images also by width, colour, scale and elision. draw() asks advance() whether the
 * text fits, renders a missing image once with a one-point margin, and blits it on whole device
 * pixels.
 */
#include "ui/views/shared/DisplayTextCache.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

QString advanceKey(int slot, const QString& text)
{
    // A number holds no bar, so the first bar ends the slot even when the text contains bars.
    return QString::number(slot) + u'|' + text;
}

} // namespace

double DisplayTextCache::advance(int fontSlot, const DisplayFont& font, const QString& text)
{
    const QString key = advanceKey(fontSlot, text);
    if (const double* known = m_advances.object(key))
        return *known;
    const double width = font.advance(text);
    // The cache owns the number and may drop it at a later insertion, so callers get the value,
    // not a pointer.
    m_advances.insert(key, new double(width));
    return width;
}

void DisplayTextCache::draw(QPainter& painter, int fontSlot, const DisplayFont& font, const QString& text,
                            double maxWidth, Qt::TextElideMode mode, const QPointF& topLeft, const QColor& color)
{
    if (text.isEmpty() || maxWidth <= 0)
        return;
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Widths a quarter point apart elide alike.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|")
                            .arg(fontSlot)
                            .arg(std::lround(maxWidth * 4))
                            .arg(color.rgba(), 0, 16)
                            .arg(scale)
                            .arg(int(mode))
                        + text;
    const QImage* image = m_images.object(key);
    if (!image) {
        const QString shown = advance(fontSlot, font, text) <= maxWidth ? text : font.elided(text, maxWidth, mode);
        // The two extra points leave a margin of one on each side, so that glyph edges reaching
        // past the measured box are not cut off.
        const QSize points(int(std::ceil(font.advance(shown))) + 2, int(std::ceil(font.lineHeight())) + 2);
        auto* drawn = new QImage(points * scale, QImage::Format_ARGB32_Premultiplied);
        drawn->setDevicePixelRatio(scale);
        drawn->fill(Qt::transparent);
        {
            // The inner block ends this painter before the image is drawn from or deleted.
            QPainter p(drawn);
            p.setRenderHint(QPainter::Antialiasing);
            // The baseline on a whole device pixel, as the outlines are hinted for.
            const double baseline = std::round((1.0 + font.ascent()) * scale) / scale;
            font.draw(p, QPointF(1.0, baseline), shown, color);
        }
        const qsizetype cost = drawn->sizeInBytes();
        // QCache deletes at once an object costing more than its limit, so inserting this one
        // would leave the pointer dangling.
        if (cost > m_images.maxCost()) {
            // Too large to keep: draw this once and let it go.
            const std::unique_ptr<QImage> once(drawn);
            painter.drawImage(topLeft - QPointF(1.0, 1.0), *once);
            return;
        }
        m_images.insert(key, drawn, cost);
        image = drawn;
    }
    const QPointF origin = topLeft - QPointF(1.0, 1.0);
    // At scale 2 an x of 10.3 becomes 20.6, then 21, then 10.5, so the image's pixels fall on the
    // device's without resampling.
    const QPointF snapped(std::round(origin.x() * scale) / scale, std::round(origin.y() * scale) / scale);
    painter.drawImage(snapped, *image);
}

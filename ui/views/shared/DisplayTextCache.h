#pragma once

#include "ui/theme/DisplayFont.h"

#include <QCache>
#include <QColor>
#include <QImage>
#include <QString>

class QPainter;

// Display-face text drawn once into an image and blitted afterwards. The
// display face is drawn as filled glyph outlines, which costs far more than
// the toolkit's cached glyphs; list rows draw the same few texts over and
// over while scrolling, so they keep them here. Also remembers text widths,
// which otherwise need a fresh shaping each time. Bounded; main thread only.
class DisplayTextCache {
public:
    // `font` must stay the same for a given `fontSlot` (one slot per font).
    double advance(int fontSlot, const DisplayFont& font, const QString& text);

    // Draws `text`, shortened by `mode` to fit `maxWidth`, with the top of
    // its line box at `topLeft` (snapped to device pixels).
    void draw(QPainter& painter, int fontSlot, const DisplayFont& font, const QString& text, double maxWidth,
              Qt::TextElideMode mode, const QPointF& topLeft, const QColor& color);

    int imageCount() const { return int(m_images.count()); }

private:
    QCache<QString, double> m_advances{4096};
    QCache<QString, QImage> m_images{8 * 1024 * 1024}; // cost: bytes
};

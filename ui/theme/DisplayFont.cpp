#include "ui/theme/DisplayFont.h"

#include "ui/theme/FontSize.h"
#include "ui/theme/VariableFace.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// Offsets of the grapheme cluster boundaries of `text`, 0 and size() included.
std::vector<qsizetype> graphemeBoundaries(const QString& text)
{
    std::vector<qsizetype> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    bounds.push_back(0);
    for (qsizetype p = finder.toNextBoundary(); p != -1; p = finder.toNextBoundary())
        bounds.push_back(p);
    return bounds;
}

// The painter's device transform is a plain scale (the device pixel ratio,
// possibly a zoom) plus a translation: text can be drawn with outlines hinted
// for the device's pixel grid.
bool isGridAligned(const QTransform& t)
{
    return t.type() <= QTransform::TxScale && t.m11() > 0 && std::abs(t.m11() - t.m22()) < 1e-9;
}

// `font` at `pixels` device-independent pixels on every platform. A font
// keeps the resolution of the screen known when it was made, which on
// Wayland, where outputs are announced after start-up, need not be the one
// it is used on: the runs would come out at another size on X11 and Wayland,
// and their glyphs on other subpixel positions. Tied to 96 dots to the inch,
// a point is 4/3 of a pixel everywhere.
QFont atReferenceResolution(const QFont& font, double pixels)
{
    static const QImage reference = [] {
        constexpr int dotsPerMeter = 3780; // 96 to the inch
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    QFont out(font, &reference);
    out.setPointSizeF(pixels * 72.0 / 96.0);
    return out;
}

} // namespace

DisplayFont::DisplayFont(std::shared_ptr<const VariableFace> face, const QFont& missingGlyphs, double size)
    : m_face(std::move(face)), m_fallback(atReferenceResolution(missingGlyphs, size)), m_size(size)
{
}

DisplayFont::DisplayFont(const QFont& systemFallback, double size) : m_fallback(systemFallback), m_size(size)
{
    setFontSizeInPoints(m_fallback, size);
}

double DisplayFont::ascent() const
{
    return m_face ? m_face->ascent() * m_size : QFontMetricsF(m_fallback).ascent();
}

double DisplayFont::descent() const
{
    return m_face ? m_face->descent() * m_size : QFontMetricsF(m_fallback).descent();
}

double DisplayFont::lineHeight() const
{
    if (m_face)
        return (m_face->ascent() + m_face->descent() + m_face->lineGap()) * m_size;
    return QFontMetricsF(m_fallback).height();
}

std::vector<DisplayFont::Segment> DisplayFont::segments(const QString& text) const
{
    const QList<uint> codepoints = text.toUcs4();
    if (std::all_of(codepoints.begin(), codepoints.end(), [&](uint c) { return m_face->hasGlyph(c); }))
        return {{text, true}};
    std::vector<Segment> out;
    const std::vector<qsizetype> bounds = graphemeBoundaries(text);
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        const QString cluster = text.mid(bounds[i], bounds[i + 1] - bounds[i]);
        const QList<uint> points = cluster.toUcs4();
        const bool inFace =
            std::all_of(points.begin(), points.end(), [&](uint c) { return m_face->hasGlyph(c); });
        if (!out.empty() && out.back().inFace == inFace)
            out.back().text += cluster;
        else
            out.push_back({cluster, inFace});
    }
    return out;
}

DisplayFont::FallbackRun DisplayFont::fallbackRun(const QString& text) const
{
    FallbackRun out;
    if (text.isEmpty())
        return out;
    // Unhinted advances: the same at every scale and on every platform,
    // whatever hinting its font settings ask for.
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    QTextLayout layout(text, m_fallback);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return out;
    // The toolkit sizes a font in points by the resolution of the screen it
    // knew when the font was made, and again by that of the surface it draws
    // on; the runs are brought to the size asked for in pixels instead.
    const QList<QGlyphRun> runs = layout.glyphRuns();
    double factor = 1.0;
    for (QGlyphRun run : runs) {
        QRawFont raw = run.rawFont();
        if (raw.pixelSize() <= 0)
            continue;
        factor = m_size / raw.pixelSize();
        raw.setPixelSize(m_size);
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p = QPointF(p.x() * factor, (p.y() - line.ascent()) * factor);
        run.setRawFont(raw);
        run.setPositions(positions);
        out.glyphs << run;
    }
    out.advance = line.horizontalAdvance() * factor;
    return out;
}

double DisplayFont::fallbackAdvance(const QString& text) const
{
    return fallbackRun(text).advance;
}

double DisplayFont::advance(const QString& text) const
{
    if (!m_face)
        return fallbackAdvance(text);
    double total = 0.0;
    for (const Segment& segment : segments(text))
        total += segment.inFace ? m_face->shape(segment.text).advance * m_size : fallbackAdvance(segment.text);
    return total;
}

QString DisplayFont::elided(const QString& text, double maxWidth, Qt::TextElideMode mode) const
{
    if (mode == Qt::ElideNone || advance(text) <= maxWidth)
        return text;
    if (!m_face)
        return QFontMetricsF(m_fallback).elidedText(text, mode, maxWidth);

    const std::vector<qsizetype> bounds = graphemeBoundaries(text);
    const qsizetype clusters = qsizetype(bounds.size()) - 1;
    // The text keeping `kept` clusters around the ellipsis.
    auto candidate = [&](qsizetype kept) {
        qsizetype head = kept;
        if (mode == Qt::ElideMiddle)
            head = (kept + 1) / 2;
        else if (mode == Qt::ElideLeft)
            head = 0;
        const qsizetype tail = kept - head;
        return text.left(bounds[head]) + ellipsis + text.mid(bounds[clusters - tail]);
    };
    // Widths grow with the clusters kept: find the most that fit.
    qsizetype low = 0;
    qsizetype high = clusters - 1;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (advance(candidate(mid)) <= maxWidth)
            low = mid;
        else
            high = mid - 1;
    }
    return candidate(low);
}

DisplayFont DisplayFont::scaled(double factor) const
{
    if (m_face)
        return DisplayFont(m_face, m_fallback, m_size * factor);
    return DisplayFont(m_fallback, m_size * factor);
}

DisplayFont::Fitted DisplayFont::fitted(const QString& text, double maxWidth, double minimumScale) const
{
    const double natural = advance(text);
    if (natural <= maxWidth || natural <= 0.0)
        return {*this, text};
    // Advances scale linearly with the size; keep a hair of room for rounding.
    const double scale = std::max(minimumScale, maxWidth / natural * (1.0 - 1e-9));
    DisplayFont shrunk = scaled(scale);
    return {shrunk, shrunk.elided(text, maxWidth, Qt::ElideRight)};
}

void DisplayFont::draw(QPainter& painter, const QPointF& baselineOrigin, const QString& text,
                       const QColor& color) const
{
    if (text.isEmpty())
        return;
    if (!m_face) {
        painter.save();
        painter.setFont(m_fallback);
        painter.setPen(color);
        painter.drawText(baselineOrigin, text);
        painter.restore();
        return;
    }
    QPointF pen = baselineOrigin;
    for (const Segment& segment : segments(text)) {
        if (segment.inFace) {
            pen.rx() += drawInFace(painter, pen, segment.text, color);
            continue;
        }
        const FallbackRun run = fallbackRun(segment.text);
        painter.save();
        painter.setPen(color);
        for (const QGlyphRun& glyphs : run.glyphs)
            painter.drawGlyphRun(pen, glyphs);
        painter.restore();
        pen.rx() += run.advance;
    }
}

double DisplayFont::drawInFace(QPainter& painter, const QPointF& baselineOrigin, const QString& text,
                               const QColor& color) const
{
    const VariableFace::ShapedRun run = m_face->shape(text);
    painter.save();
    const QTransform device = painter.deviceTransform();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (isGridAligned(device)) {
        // Work in device pixels with the baseline on a whole pixel row, so the
        // hinted outlines land on the pixel grid.
        const double pixelsPerPoint = device.m11();
        const double ppem = m_size * pixelsPerPoint;
        QPointF origin = device.map(baselineOrigin);
        origin.setY(std::round(origin.y()));
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            const QPainterPath& glyph = m_face->glyphPath(run.glyphs[i], ppem, VariableFace::Hinting::hinted);
            path.addPath(glyph.translated(origin.x() + run.x[i] * ppem, origin.y() + run.y[i] * ppem));
        }
        // World transform such that world coordinates are device pixels.
        const QTransform deviceMatrix = painter.worldTransform().inverted() * device;
        painter.setWorldTransform(deviceMatrix.inverted());
    } else {
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            const QPainterPath& glyph = m_face->glyphPath(run.glyphs[i], m_size, VariableFace::Hinting::unhinted);
            path.addPath(glyph.translated(baselineOrigin.x() + run.x[i] * m_size,
                                          baselineOrigin.y() + run.y[i] * m_size));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.fillPath(path, color);
    painter.restore();
    return run.advance * m_size;
}

void DisplayFont::draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
                       const QColor& color) const
{
    const double width = advance(text);
    double x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.right() - width;
    else if (alignment & Qt::AlignHCenter)
        x = rect.center().x() - width / 2.0;
    double top = rect.top();
    if (alignment & Qt::AlignBottom)
        top = rect.bottom() - lineHeight();
    else if (alignment & Qt::AlignVCenter)
        top = rect.center().y() - lineHeight() / 2.0;
    draw(painter, QPointF(x, top + ascent()), text, color);
}

QPainterPath DisplayFont::outline(const QString& text) const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (!m_face) {
        path.addText(QPointF(0, 0), m_fallback, text);
        return path;
    }
    double pen = 0.0;
    for (const Segment& segment : segments(text)) {
        if (!segment.inFace) {
            const FallbackRun run = fallbackRun(segment.text);
            for (const QGlyphRun& glyphs : run.glyphs) {
                const QList<quint32> indexes = glyphs.glyphIndexes();
                const QList<QPointF> positions = glyphs.positions();
                for (qsizetype i = 0; i < indexes.size(); ++i)
                    path.addPath(glyphs.rawFont().pathForGlyph(indexes[i]).translated(pen + positions[i].x(), positions[i].y()));
            }
            pen += run.advance;
            continue;
        }
        const VariableFace::ShapedRun run = m_face->shape(segment.text);
        for (size_t i = 0; i < run.glyphs.size(); ++i)
            path.addPath(m_face->glyphPath(run.glyphs[i], m_size, VariableFace::Hinting::unhinted)
                             .translated(pen + run.x[i] * m_size, run.y[i] * m_size));
        pen += run.advance * m_size;
    }
    return path;
}

bool operator==(const DisplayFont& a, const DisplayFont& b)
{
    return a.m_face == b.m_face && a.m_size == b.m_size && a.m_fallback == b.m_fallback;
}

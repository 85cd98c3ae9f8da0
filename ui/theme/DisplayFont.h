#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QPainterPath;
class QPointF;
class QRectF;
class QColor;
class VariableFace;

// The display face at one size, weight and width: what every view uses to
// measure, draw, shrink-to-fit and elide display text. A cheap value; copies
// share the face and its glyph cache. Sizes and measures are in points
// (device-independent pixels).
//
// Normally it draws the variable display face with its weight and width axes
// applied, and characters the face has no glyph for (Cyrillic, Greek, CJK,
// Arabic, ... in file names) with a system font, which finds one among the
// fonts installed. When the face could not be loaded it wraps the system font
// (`isVariable()` false) and measures and draws everything through the
// toolkit instead.
class DisplayFont {
public:
    // `missingGlyphs`: the system font for characters the face lacks.
    DisplayFont(std::shared_ptr<const VariableFace> face, const QFont& missingGlyphs, double size);
    explicit DisplayFont(const QFont& systemFallback, double size);

    double size() const { return m_size; }
    bool isVariable() const { return m_face != nullptr; }
    // The system font, at this size: in place of the display face when
    // !isVariable(), else for the characters the face lacks.
    const QFont& fallbackFont() const { return m_fallback; }

    double ascent() const;     // above the baseline
    double descent() const;    // below the baseline, positive
    double lineHeight() const; // ascent + descent + line gap: the height of one line of text
    double advance(const QString& text) const;

    // `text` shortened with an ellipsis so that it fits `maxWidth`, at the end
    // (Qt::ElideRight), in the middle (Qt::ElideMiddle) or at the start
    // (Qt::ElideLeft); unchanged when it fits. Never splits a character.
    QString elided(const QString& text, double maxWidth, Qt::TextElideMode mode) const;

    // The same face at `size() * factor`.
    DisplayFont scaled(double factor) const;

    // One line that fits `maxWidth`: the font shrunk as far as needed but not
    // below `minimumScale` of its size, and the text elided at the end if it
    // still does not fit.
    struct Fitted;
    Fitted fitted(const QString& text, double maxWidth, double minimumScale) const;

    // Draws one line with its baseline starting at `baselineOrigin`.
    void draw(QPainter& painter, const QPointF& baselineOrigin, const QString& text, const QColor& color) const;
    // Draws one line inside `rect`, aligned by `alignment` (horizontal: left,
    // right or centre; vertical: top, bottom or centre of the line box).
    void draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
              const QColor& color) const;

    // Unhinted outline of the text, baseline origin at (0, 0).
    QPainterPath outline(const QString& text) const;

    // Same face and same size: the same font.
    friend bool operator==(const DisplayFont& a, const DisplayFont& b);

private:
    // A stretch of text drawn wholly by the face or wholly by the system font;
    // whole grapheme clusters only.
    struct Segment {
        QString text;
        bool inFace;
    };
    std::vector<Segment> segments(const QString& text) const;
    // `text` laid out in the system font at exactly size() points: its glyph
    // runs, baseline at y = 0, and its advance. Measuring, drawing and
    // outlining all go through it, so a run is drawn as wide as it was
    // measured whatever the resolution of the surface it is drawn on (a
    // window, an image) or of the screen the font was made for.
    struct FallbackRun {
        QList<QGlyphRun> glyphs;
        double advance = 0.0;
    };
    FallbackRun fallbackRun(const QString& text) const;
    double fallbackAdvance(const QString& text) const;
    // Draws `text` with the face alone; returns its advance.
    double drawInFace(QPainter& painter, const QPointF& baselineOrigin, const QString& text,
                      const QColor& color) const;

    std::shared_ptr<const VariableFace> m_face; // null: system-font fallback
    QFont m_fallback;
    double m_size = 0.0;
};

struct DisplayFont::Fitted {
    DisplayFont font;
    QString text;
};

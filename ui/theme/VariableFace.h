#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct hb_font_t;

// One instance of a variable font at fixed "wght" and "wdth" axis values:
// HarfBuzz shapes text with the axes applied, FreeType gives glyph outlines at
// the same coordinates. Measures are in em (multiply by the size in points).
// Main thread only; the outline cache grows with the glyphs and sizes drawn.
class VariableFace {
public:
    // Null when FreeType cannot open `fontData` as a font.
    static std::shared_ptr<VariableFace> create(const QByteArray& fontData, double weight, double width);
    ~VariableFace();
    VariableFace(const VariableFace&) = delete;
    VariableFace& operator=(const VariableFace&) = delete;

    struct ShapedRun {
        std::vector<unsigned> glyphs;
        std::vector<double> x; // pen position of each glyph, em
        std::vector<double> y; // vertical offset, em, y down
        double advance = 0.0;  // em
    };
    ShapedRun shape(const QString& text) const;

    // Whether the font has a glyph of its own for `codepoint`.
    bool hasGlyph(char32_t codepoint) const;

    double ascent() const { return m_ascent; }   // em, above the baseline
    double descent() const { return m_descent; } // em, below the baseline, positive
    double lineGap() const { return m_lineGap; }

    // Outline of `glyph` at `pixelsPerEm`, origin on the baseline, y down.
    // Hinted outlines are light-autohinted (vertical snapping only) so that
    // stems and the x-height sit on whole device pixels, as the toolkit's own
    // text does; unhinted ones are for transformed painters.
    enum class Hinting {
        hinted,
        unhinted,
    };
    const QPainterPath& glyphPath(unsigned glyph, double pixelsPerEm, Hinting hinting) const;

    double weight() const { return m_weight; }
    double width() const { return m_width; }

private:
    VariableFace() = default;

    QByteArray m_data; // backs both the FreeType face and the HarfBuzz blob
    FT_FaceRec_* m_ftFace = nullptr;
    hb_font_t* m_hbFont = nullptr;
    double m_unitsPerEm = 1000.0;
    double m_ascent = 0.0;
    double m_descent = 0.0;
    double m_lineGap = 0.0;
    double m_weight = 400.0;
    double m_width = 100.0;
    mutable std::unordered_map<std::uint64_t, QPainterPath> m_outlines;
};

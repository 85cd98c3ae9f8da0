/*
 * Opens one instance of a variable font in two libraries over the same bytes: HarfBuzz shapes text
 * and reads metrics, FreeType supplies outlines. create() gives both the same weight and width.
 * shape() returns glyph numbers with positions in ems, and glyphPath() turns such a number into a
 * path in pixels, kept in m_outlines for later calls. That cache and the FreeType face's current
 * size change inside a const method, so a face belongs to one thread at a time.
 */
#include "ui/theme/VariableFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H

#include <hb.h>

#include <algorithm>
#include <cmath>

namespace {

FT_Library freeTypeLibrary()
{
    // One library for the process, created on first use and kept.
    static FT_Library library = [] {
        // A failure is kept as well: the static stays null, and create() returns null from then
        // on.
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            return FT_Library{};
        return lib;
    }();
    return library;
}

constexpr FT_ULong axisTag(char a, char b, char c, char d)
{
    // The first letter goes into the top byte, as FreeType stores tags: 'wght' is 0x77676874.
    return (FT_ULong(a) << 24) | (FT_ULong(b) << 16) | (FT_ULong(c) << 8) | FT_ULong(d);
}

// Sets the design coordinates of the named axes, each clamped to its range.
void setDesignCoordinates(FT_Face face, double weight, double width)
{
    FT_MM_Var* mm = nullptr;
    // A font without variation axes, or whose axes cannot be read, is left as it is.
    if (!FT_HAS_MULTIPLE_MASTERS(face) || FT_Get_MM_Var(face, &mm) != 0)
        return;
    std::vector<FT_Fixed> coords(mm->num_axis);
    for (FT_UInt i = 0; i < mm->num_axis; ++i) {
        const FT_Var_Axis& axis = mm->axis[i];
        // Axes other than weight and width stay at the font's default.
        FT_Fixed value = axis.def;
        // FreeType takes coordinates in 16.16 fixed point: 900 becomes 900 × 65536 = 58982400.
        if (axis.tag == axisTag('w', 'g', 'h', 't'))
            value = FT_Fixed(std::lround(weight * 65536.0));
        else if (axis.tag == axisTag('w', 'd', 't', 'h'))
            value = FT_Fixed(std::lround(width * 65536.0));
        coords[i] = std::clamp(value, axis.minimum, axis.maximum);
    }
    FT_Set_Var_Design_Coordinates(face, mm->num_axis, coords.data());
    FT_Done_MM_Var(freeTypeLibrary(), mm);
}

// Callbacks for FT_Outline_Decompose() that append to a QPainterPath. `user` is the sink handed to
// that call, and returning 0 lets the walk go on.
struct OutlineSink {
    QPainterPath* path;
    // FreeType counts in 1/64 pixel with y upwards, Qt in pixels with y downwards: (128, 64)
    // becomes (2, -1).
    static QPointF point(const FT_Vector* v) { return {static_cast<double>(v->x) / 64.0, static_cast<double>(-v->y) / 64.0}; }
    static int moveTo(const FT_Vector* to, void* user)
    {
        auto* sink = static_cast<OutlineSink*>(user);
        // FreeType announces the start of a contour but not its end, so each move closes the
        // contour before it; glyphPath() closes the last one.
        sink->path->closeSubpath();
        sink->path->moveTo(point(to));
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user)
    {
        static_cast<OutlineSink*>(user)->path->lineTo(point(to));
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        static_cast<OutlineSink*>(user)->path->quadTo(point(control), point(to));
        return 0;
    }
    static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        static_cast<OutlineSink*>(user)->path->cubicTo(point(c1), point(c2), point(to));
        return 0;
    }
};

} // namespace

std::shared_ptr<VariableFace> VariableFace::create(const QByteArray& fontData, double weight, double width)
{
    FT_Library library = freeTypeLibrary();
    if (!library || fontData.isEmpty())
        return nullptr;

    std::shared_ptr<VariableFace> face(new VariableFace);
    // Neither library copies the bytes, so the face holds them itself for as long as both handles
    // live. The pointers below must come from m_data, not from the parameter.
    face->m_data = fontData;
    face->m_weight = weight;
    face->m_width = width;
    const auto* bytes = reinterpret_cast<const FT_Byte*>(face->m_data.constData());
    if (FT_New_Memory_Face(library, bytes, FT_Long(face->m_data.size()), 0, &face->m_ftFace) != 0) {
        // Keeps the destructor from releasing a handle that was never opened.
        face->m_ftFace = nullptr;
        return nullptr;
    }
    setDesignCoordinates(face->m_ftFace, weight, width);

    hb_blob_t* blob = hb_blob_create(face->m_data.constData(), unsigned(face->m_data.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* hbFace = hb_face_create(blob, 0);
    // The HarfBuzz face holds its own reference to the blob, and the font one to the face, so the
    // local references can go at once.
    hb_blob_destroy(blob);
    // At least 1, because the metrics and positions are divided by it.
    face->m_unitsPerEm = std::max(1u, hb_face_get_upem(hbFace));
    face->m_hbFont = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    const int upem = int(face->m_unitsPerEm);
    // With the scale equal to the units per em, HarfBuzz reports in font units, which the division
    // by m_unitsPerEm turns into ems.
    hb_font_set_scale(face->m_hbFont, upem, upem);
    // These must name the same instance as the FreeType coordinates, or the advances would not fit
    // the outlines.
    const hb_variation_t variations[] = {
        {HB_TAG('w', 'g', 'h', 't'), float(weight)},
        {HB_TAG('w', 'd', 't', 'h'), float(width)},
    };
    hb_font_set_variations(face->m_hbFont, variations, 2);

    hb_font_extents_t extents{};
    hb_font_get_h_extents(face->m_hbFont, &extents);
    face->m_ascent = extents.ascender / face->m_unitsPerEm;
    // HarfBuzz gives the descender as negative below the baseline; m_descent holds it as a
    // positive distance.
    face->m_descent = -extents.descender / face->m_unitsPerEm;
    face->m_lineGap = extents.line_gap / face->m_unitsPerEm;
    return face;
}

VariableFace::~VariableFace()
{
    if (m_hbFont)
        hb_font_destroy(m_hbFont);
    if (m_ftFace)
        FT_Done_Face(m_ftFace);
}

bool VariableFace::hasGlyph(char32_t codepoint) const
{
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(m_hbFont, codepoint, &glyph);
}

VariableFace::ShapedRun VariableFace::shape(const QString& text) const
{
    ShapedRun run;
    if (text.isEmpty())
        return run;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), 0,
                        int(text.size()));
    // Sets script, direction and language from the text itself; hb_shape() needs a direction to
    // work with.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(m_hbFont, buffer, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    run.glyphs.reserve(count);
    run.x.reserve(count);
    run.y.reserve(count);
    double pen = 0.0;
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, `codepoint` holds a glyph number, not a character. The count can differ
        // from the text's length, for instance through ligatures.
        run.glyphs.push_back(infos[i].codepoint);
        // The offset shifts this glyph alone, while the advance moves the pen for those after it.
        // With 1000 units per em, advances of 600 and 550 put the second glyph at 0.6 and make the
        // run 1.15 long.
        run.x.push_back((pen + positions[i].x_offset) / m_unitsPerEm);
        run.y.push_back(-positions[i].y_offset / m_unitsPerEm);
        pen += positions[i].x_advance;
    }
    run.advance = pen / m_unitsPerEm;
    hb_buffer_destroy(buffer);
    return run;
}

const QPainterPath& VariableFace::glyphPath(unsigned glyph, double pixelsPerEm, Hinting hinting) const
{
    const bool hinted = hinting == Hinting::hinted;
    // The size in 1/64 pixel, so 44 becomes 2816; at least 1, so zero or a negative size still
    // gives FreeType a usable one.
    const auto size26d6 = std::uint64_t(std::max(1L, std::lround(pixelsPerEm * 64.0)));
    // The glyph fills the low 32 bits, hinting bit 32 and the size the bits above, so the parts
    // cannot overlap. Sizes that round to the same 1/64 pixel share an outline.
    const std::uint64_t key = (size26d6 << 33) | (std::uint64_t(hinted) << 32) | glyph;
    auto found = m_outlines.find(key);
    if (found != m_outlines.end())
        return found->second;

    QPainterPath path;
    // Contours of variable fonts often overlap; the odd-even rule would leave holes where they do.
    path.setFillRule(Qt::WindingFill);
    // At 72 dpi one point is one pixel, and a width of 0 means the same as the height.
    FT_Set_Char_Size(m_ftFace, 0, FT_F26Dot6(size26d6), 72, 72);
    // Light hinting moves points only vertically, so hinted shapes still suit the unhinted
    // advances from shape().
    const FT_Int32 flags = hinted ? (FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP)
                                  : (FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    // A glyph that fails to load or has no outline leaves the path empty. The empty path is cached
    // too, so the glyph is not tried again at this size.
    if (FT_Load_Glyph(m_ftFace, glyph, flags) == 0 && m_ftFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        OutlineSink sink{&path};
        FT_Outline_Funcs funcs{};
        funcs.move_to = &OutlineSink::moveTo;
        funcs.line_to = &OutlineSink::lineTo;
        funcs.conic_to = &OutlineSink::conicTo;
        funcs.cubic_to = &OutlineSink::cubicTo;
        FT_Outline_Decompose(&m_ftFace->glyph->outline, &funcs, &sink);
        path.closeSubpath();
    }
    return m_outlines.emplace(key, std::move(path)).first->second;
}

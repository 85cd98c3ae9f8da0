/*
 * Pins down the theme's colours: how a 24-bit number becomes a colour, the value and opacity of
 * each named entry, and how an extra opacity combines with the one a colour already has.
 */
#include "ui/theme/Palette.h"

#include <gtest/gtest.h>

namespace {

TEST(Palette, HexReadsTheLow24BitsAsRedGreenBlue)
{
    const QColor c = Palette::hex(0xA6F2CF);
    // The expected value is narrowed to float to match the precision of the colour's own
    // accessors; 0xA6 is 166, 0xF2 is 242 and 0xCF is 207.
    EXPECT_DOUBLE_EQ(c.redF(), float(166 / 255.0));
    EXPECT_DOUBLE_EQ(c.greenF(), float(242 / 255.0));
    EXPECT_DOUBLE_EQ(c.blueF(), float(207 / 255.0));
    EXPECT_DOUBLE_EQ(c.alphaF(), 1.0);
    EXPECT_EQ(Palette::hex(0xFFA6F2CF), c) << "bits above the low 24 are ignored";
    // Colours keep 16 bits per channel.
    EXPECT_NEAR(Palette::hex(0x123456, 0.25).alphaF(), 0.25, 1e-4);
}

TEST(Palette, TenColoursOfTheDarkTheme)
{
    const struct {
        const char* name;
        const QColor& color;
        QRgb rgb;
        double alpha;
    } colours[] = {
        {"bg", Palette::bg(), 0x0A0A0B, 1.0},
        {"panel", Palette::panel(), 0x111113, 1.0},
        {"raised", Palette::raised(), 0x1B1B1E, 1.0},
        {"seg", Palette::seg(), 0x19191C, 1.0},
        {"line", Palette::line(), 0xFFFFFF, 0.07},
        {"text", Palette::text(), 0xECEBE7, 1.0},
        {"muted", Palette::muted(), 0x7C7E84, 1.0},
        {"faint", Palette::faint(), 0x45464B, 1.0},
        {"accent", Palette::accent(), 0xA6F2CF, 1.0},
        {"onAccent", Palette::onAccent(), 0x0A0A0B, 1.0},
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(c.name);
        // rgb() reports an opaque top byte, so it is masked off here and the opacity is checked
        // separately.
        EXPECT_EQ(c.color.rgb() & 0xFFFFFF, c.rgb);
        EXPECT_NEAR(c.color.alphaF(), c.alpha, 1e-4);
    }
}

TEST(Palette, OpacityMultipliesTheColoursOwn)
{
    EXPECT_NEAR(Palette::withOpacity(Palette::accent(), 0.16).alphaF(), 0.16, 1e-4);
    // The line colour is already at 0.07, so half of it is 0.07 × 0.5 = 0.035 and not 0.5.
    EXPECT_NEAR(Palette::withOpacity(Palette::line(), 0.5).alphaF(), 0.035, 1e-4);
    EXPECT_EQ(Palette::withOpacity(Palette::accent(), 0.16).rgb() & 0xFFFFFF, 0xA6F2CFu);
}

} // namespace

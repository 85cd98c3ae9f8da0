/*
 * Checks the small tracked caption: the upper-case text it shows, the letter spacing of its font,
 * its size hint and the colour it paints. Measuring and painting are tested apart, with the
 * expected text size taken from the label's own measuring function and the colour read from
 * rendered pixels.
 */
#include "tests/support/Rendering.h"
#include "ui/theme/Label2.h"
#include "ui/theme/Palette.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

TEST(Label2, UpperCasesByTheFullMappingWhateverTheLocale)
{
    // The default locale belongs to the whole process. It is put back at the end, and the checks
    // between are EXPECTs, so a failure cannot skip that step.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Turkish));
    const struct {
        const char16_t* text;
        const char16_t* shown;
    } cases[] = {
        {u"Key · BPM · Wheel", u"KEY · BPM · WHEEL"},
        {u"straße", u"STRASSE"},
        {u"mixes with", u"MIXES WITH"}, // no dotted capital I under a Turkish locale
        {u"÷2 ■ ▶", u"÷2 ■ ▶"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Label2::displayText(QString::fromUtf16(c.text)), QString::fromUtf16(c.shown));
    QLocale::setDefault(saved);
}

TEST(Label2, TracksSixteenHundredthsOfItsSizeInTheRegularMonoFace)
{
    const struct {
        double size;
        double tracking;
    } cases[] = {{10, 1.6}, {12, 1.92}, {9, 1.44}};
    for (const auto& c : cases) {
        // Tracking is 0.16 of the size: 12 × 0.16 = 1.92, which is 122.88 sixty-fourths and so
        // cannot be stored exactly.
        const QFont font = Label2::font(c.size);
        EXPECT_EQ(font.letterSpacingType(), QFont::AbsoluteSpacing);
        // The toolkit keeps spacing in 1/64 pixel.
        EXPECT_NEAR(font.letterSpacing(), c.tracking, 1.0 / 64);
        EXPECT_EQ(QRawFont::fromFont(font).styleName(), QStringLiteral("Regular"));
    }
    // Each character carries its tracking.
    const QFontMetricsF plain(Label2::trackedFont(10, Fonts::MonoCut::regular, 0));
    // Measuring upper-cases its text, hence "ABCD" on the other side. Four characters at 1.6 add
    // 6.4 pixels, with a tolerance of 1/64 for each of them.
    EXPECT_NEAR(Label2::measure(QStringLiteral("abcd"), 10).width(),
                plain.horizontalAdvance(QStringLiteral("ABCD")) + 4 * 1.6, 4.0 / 64);
}

TEST(Label2, IsExactlyAsLargeAsItsTextAndDrawsInMutedByDefault)
{
    Label2 label(QStringLiteral("Key · BPM · Wheel"));
    EXPECT_EQ(label.color(), Palette::muted());
    EXPECT_EQ(label.size(), 10.0);
    const QSizeF text = Label2::measure(label.text(), 10);
    EXPECT_EQ(label.sizeHint(), QSize(int(std::ceil(text.width())), int(std::ceil(text.height()))));

    label.resize(label.sizeHint());
    for (double dpr : {1.0, 2.0})
        EXPECT_TRUE(Rendering::inkIs(Rendering::widget(label, dpr), Palette::muted())) << dpr;
    label.setColor(Palette::accent());
    EXPECT_TRUE(Rendering::inkIs(Rendering::widget(label, 1), Palette::accent()));
}

} // namespace

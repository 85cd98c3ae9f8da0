/*
 * Exercises the font factory: how it spells cache keys, whether the bundled font files are in the
 * binary, how the display face is cached, varied and replaced, and which cut the mono face
 * resolves to. Registered fonts and cache entries outlive a single test, so the cache checks
 * compare with a snapshot taken at their start instead of expecting an empty cache. The fallback
 * test registers an empty folder for a while and has to restore the default registration for the
 * tests that follow.
 */
#include "ui/theme/Fonts.h"

#include <QFile>
#include <QFontInfo>
#include <QPainterPath>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Fonts, CacheKeyWritesEachNumberShortestWithADecimalPoint)
{
    // Whole numbers gain ".0", 10.5 stays as it is, and 1/3 takes the 16 digits it needs to read
    // back as the same double.
    const struct {
        double size, weight, width;
        const char* key;
    } cases[] = {
        {44, 900, 125, "a44.0-900.0-125.0"},
        {13, 400, 100, "a13.0-400.0-100.0"},
        {10.5, 700, 108, "a10.5-700.0-108.0"},
        {0.1, 100, 62.5, "a0.1-100.0-62.5"},
        {1.0 / 3.0, 400, 100, "a0.3333333333333333-400.0-100.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fonts::cacheKey(c.size, c.weight, c.width), QString::fromLatin1(c.key));
}

TEST(Fonts, TheShippedFilesAreInsideTheBinary)
{
    for (const char* name : {"Archivo-Variable.ttf", "IBMPlexMono-Regular.ttf", "IBMPlexMono-Medium.ttf"})
        EXPECT_TRUE(QFile::exists(Fonts::embeddedDirectory + u'/' + QString::fromLatin1(name))) << name;
}

TEST(Fonts, ArchivoIsCachedOncePerSizeWeightAndWidth)
{
    // Only growth is checked. The sizes 44.25 and 13.75 appear in no other test here, so their
    // keys are new when this one runs.
    const QStringList before = Fonts::cachedKeys();
    const DisplayFont first = Fonts::archivo(44.25, 900, 125);
    const DisplayFont second = Fonts::archivo(44.25, 900, 125);
    EXPECT_TRUE(first.isVariable());
    EXPECT_EQ(first, second);
    EXPECT_EQ(Fonts::cachedKeys().size(), before.size() + 1);
    EXPECT_TRUE(Fonts::cachedKeys().contains(QStringLiteral("a44.25-900.0-125.0")));

    // The defaults are weight 400 and width 100: one entry for both calls.
    const qsizetype withOne = Fonts::cachedKeys().size();
    EXPECT_EQ(Fonts::archivo(13.75), Fonts::archivo(13.75, 400, 100));
    EXPECT_EQ(Fonts::cachedKeys().size(), withOne + 1);
}

TEST(Fonts, ArchivoMovesTheRealWeightAndWidthAxes)
{
    const QString sample = QStringLiteral("Hamburgefonstiv 8A");
    // Size and weight are held fixed, so a face that ignored its width axis would give ratios of
    // 1.0 and fail both bounds.
    const double condensed = Fonts::archivo(20, 400, 62).advance(sample);
    const double normal = Fonts::archivo(20, 400, 100).advance(sample);
    const double expanded = Fonts::archivo(20, 400, 125).advance(sample);
    EXPECT_LT(condensed, 0.8 * normal);
    EXPECT_GT(expanded, 1.1 * normal);

    // The stem of an I thickens with the weight.
    auto stemWidth = [&](double weight) {
        const QPainterPath path = Fonts::archivo(40, weight, 100).outline(QStringLiteral("I"));
        return path.boundingRect().width();
    };
    // Chained, the two bounds ask weight 900 for more than 1.5 × 1.5 = 2.25 times the stem of
    // weight 100.
    EXPECT_GT(stemWidth(900), 1.5 * stemWidth(400));
    EXPECT_GT(stemWidth(400), 1.5 * stemWidth(100));
}

TEST(Fonts, WithoutTheDisplayFaceArchivoFallsBackToTheSystemFontUncached)
{
    QTemporaryDir empty;
    // Stopping here leaves the registration untouched. The checks after the swap are all EXPECTs,
    // so a failure still runs on to the call that restores the fonts.
    ASSERT_TRUE(empty.isValid());
    Fonts::registerFonts(empty.path());
    const QStringList before = Fonts::cachedKeys();

    const DisplayFont heavy = Fonts::archivo(20, 700);
    const DisplayFont regular = Fonts::archivo(20, 600);
    EXPECT_FALSE(heavy.isVariable());
    EXPECT_FALSE(regular.isVariable());
    EXPECT_EQ(heavy.fallbackFont().weight(), QFont::ExtraBold);
    EXPECT_EQ(regular.fallbackFont().weight(), QFont::Normal) << "600 itself is regular";
    EXPECT_EQ(QFontInfo(heavy.fallbackFont()).pixelSize(), 20);
    EXPECT_GT(heavy.advance(QStringLiteral("Key")), 0.0);
    EXPECT_EQ(Fonts::cachedKeys(), before);

    // The fallback was not cached, so the face is used once it is back.
    Fonts::registerFonts();
    EXPECT_TRUE(Fonts::archivo(20, 700).isVariable());
}

TEST(Fonts, MonoNamesTheRegularOrMediumCutOfPlexMono)
{
    const struct {
        Fonts::MonoCut cut;
        const char* style;
    } cases[] = {{Fonts::MonoCut::regular, "Regular"}, {Fonts::MonoCut::medium, "Medium"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        const QFont font = Fonts::mono(11, c.cut);
        // The raw font reports the physical face that was resolved, while a QFont would only
        // repeat the family it was asked for.
        const QRawFont raw = QRawFont::fromFont(font);
        EXPECT_EQ(raw.familyName(), QStringLiteral("IBM Plex Mono"));
        EXPECT_EQ(raw.styleName(), QString::fromLatin1(c.style));
        EXPECT_NEAR(raw.pixelSize(), 11.0, 1e-6);
    }
}

} // namespace

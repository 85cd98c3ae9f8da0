#include "tests/support/Rendering.h"
#include "ui/theme/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString ellipsis = QStringLiteral("\u2026");

TEST(DisplayFont, MeasuresScaleWithTheSize)
{
    const DisplayFont small = Fonts::archivo(10, 700, 108);
    const DisplayFont large = Fonts::archivo(20, 700, 108);
    const QString text = QStringLiteral("C# minor");
    EXPECT_NEAR(large.advance(text), 2 * small.advance(text), 1e-9);
    EXPECT_NEAR(large.ascent(), 2 * small.ascent(), 1e-9);
    EXPECT_NEAR(large.lineHeight(), large.ascent() + large.descent(), 1e-9);
    EXPECT_NEAR(small.scaled(2).advance(text), large.advance(text), 1e-9);
    EXPECT_GT(small.advance(QStringLiteral("AV")), 0);
}

TEST(DisplayFont, ElidesAtTheEndInTheMiddleOrAtTheStart)
{
    const DisplayFont font = Fonts::archivo(13);
    const QString text = QStringLiteral("Grandmother's extended edit.flac");
    const double limit = font.advance(text) / 2;

    const QString right = font.elided(text, limit, Qt::ElideRight);
    const QString middle = font.elided(text, limit, Qt::ElideMiddle);
    const QString left = font.elided(text, limit, Qt::ElideLeft);
    for (const QString& e : {right, middle, left}) {
        SCOPED_TRACE(e.toStdString());
        EXPECT_LE(font.advance(e), limit);
        EXPECT_GT(font.advance(e), limit - font.advance(QStringLiteral("MM")));
        EXPECT_EQ(e.count(ellipsis), 1);
    }
    EXPECT_TRUE(right.startsWith(QStringLiteral("Grand")) && right.endsWith(ellipsis));
    EXPECT_TRUE(middle.startsWith(QStringLiteral("Grand")) && middle.endsWith(QStringLiteral(".flac")));
    EXPECT_TRUE(left.startsWith(ellipsis) && left.endsWith(QStringLiteral(".flac")));

    EXPECT_EQ(font.elided(text, font.advance(text), Qt::ElideRight), text);
    EXPECT_EQ(font.elided(text, 0, Qt::ElideRight), ellipsis);
}

TEST(DisplayFont, ElisionNeverSplitsACharacter)
{
    const DisplayFont font = Fonts::archivo(13);
    // An e with a combining acute accent, then a surrogate pair.
    const QString text = QStringLiteral("e\u0301e\u0301e\u0301e\u0301 \U0001F3B5\U0001F3B5\U0001F3B5");
    for (double limit = 0; limit < font.advance(text); limit += 2) {
        const QString e = font.elided(text, limit, Qt::ElideMiddle);
        const qsizetype dot = e.indexOf(ellipsis);
        ASSERT_GE(dot, 0);
        EXPECT_FALSE(e[dot + 1].isMark()) << limit;
        EXPECT_FALSE(dot > 0 && e[dot - 1].isHighSurrogate()) << limit;
        EXPECT_FALSE(dot + 1 < e.size() && e[dot + 1].isLowSurrogate()) << limit;
    }
}

TEST(DisplayFont, FittingShrinksDownToTheLimitThenElides)
{
    const DisplayFont font = Fonts::archivo(19, 700, 108);
    const QString text = QStringLiteral("F# major");
    const double natural = font.advance(text);

    const DisplayFont::Fitted fits = font.fitted(text, natural, 0.7);
    EXPECT_EQ(fits.font, font);
    EXPECT_EQ(fits.text, text);

    const DisplayFont::Fitted shrunk = font.fitted(text, 0.8 * natural, 0.7);
    EXPECT_NEAR(shrunk.font.size(), 0.8 * 19, 1e-6);
    EXPECT_EQ(shrunk.text, text);
    EXPECT_LE(shrunk.font.advance(shrunk.text), 0.8 * natural);

    const DisplayFont::Fitted elided = font.fitted(text, 0.5 * natural, 0.7);
    EXPECT_NEAR(elided.font.size(), 0.7 * 19, 1e-9);
    EXPECT_TRUE(elided.text.endsWith(ellipsis));
    EXPECT_LE(elided.font.advance(elided.text), 0.5 * natural);
}

// Coverage of the device pixels down the most inked column of an "I": with
// the outlines on the pixel grid, the stem's top and bottom edges are whole
// pixel rows, so every inked pixel of the column is as dark as the middle.
std::vector<int> partialPixelsDownTheStem(const QImage& image)
{
    int bestColumn = 0;
    int bestInk = -1;
    for (int x = 0; x < image.width(); ++x) {
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            ink += qRed(image.pixel(x, y));
        if (ink > bestInk) {
            bestInk = ink;
            bestColumn = x;
        }
    }
    int full = 0;
    for (int y = 0; y < image.height(); ++y)
        full = std::max(full, qRed(image.pixel(bestColumn, y)));
    std::vector<int> partial;
    for (int y = 0; y < image.height(); ++y) {
        const int v = qRed(image.pixel(bestColumn, y));
        if (v > 8 && v < full - 8)
            partial.push_back(y);
    }
    return partial;
}

TEST(DisplayFont, TextSitsOnThePixelGridAtOneAndTwoDevicePixelsPerPoint)
{
    for (double dpr : {1.0, 2.0}) {
        for (double weight : {400.0, 900.0}) {
            SCOPED_TRACE(testing::Message() << "dpr " << dpr << " weight " << weight);
            const QImage image = Rendering::paint(QSize(30, 24), dpr, [&](QPainter& p) {
                p.fillRect(QRectF(0, 0, 30, 24), Qt::black);
                // A baseline off the grid is snapped to it.
                Fonts::archivo(13, weight, 100).draw(p, QPointF(4.3, 17.4), QStringLiteral("I"), Qt::white);
            });
            EXPECT_TRUE(partialPixelsDownTheStem(image).empty());
        }
    }
}

TEST(DisplayFont, DrawsTheSameShapeAtEveryDevicePixelRatio)
{
    auto inkBox = [](double dpr) {
        const QImage image = Rendering::paint(QSize(120, 30), dpr, [](QPainter& p) {
            Fonts::archivo(15, 900, 125).draw(p, QPointF(5, 20), QStringLiteral("ZOVRA"), Qt::white);
        });
        QRectF box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qRed(image.pixel(x, y)) > 128)
                    box |= QRectF(x / dpr, y / dpr, 1 / dpr, 1 / dpr);
        return box;
    };
    const QRectF one = inkBox(1);
    const QRectF two = inkBox(2);
    EXPECT_NEAR(one.left(), two.left(), 1.0);
    EXPECT_NEAR(one.right(), two.right(), 1.0);
    EXPECT_NEAR(one.top(), two.top(), 1.0);
    EXPECT_NEAR(one.bottom(), two.bottom(), 1.0);
    EXPECT_NEAR(one.width(), Fonts::archivo(15, 900, 125).advance(QStringLiteral("ZOVRA")), 2.0);
}

TEST(DisplayFont, AlignsALineInARectangle)
{
    const DisplayFont font = Fonts::archivo(20, 900, 100);
    const QImage image = Rendering::paint(QSize(200, 60), 1, [&](QPainter& p) {
        font.draw(p, QRectF(0, 0, 200, 60), Qt::AlignCenter, QStringLiteral("IIII"), Qt::white);
    });
    int left = image.width(), right = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR((left + right + 1) / 2.0, 100.0, 1.5);
}

// File names in scripts the display face does not cover (Cyrillic, Greek,
// CJK, ...) come out in a system font at the same size and weight, not as
// empty boxes; the Latin around them stays in the display face.
TEST(DisplayFont, CharactersTheFaceLacksComeFromASystemFont)
{
    const DisplayFont font = Fonts::archivo(13, 600);
    ASSERT_TRUE(font.isVariable());
    EXPECT_EQ(font.fallbackFont().weight(), QFont::DemiBold);
    const QString cyrillic = QStringLiteral("Пётр");
    const QFontMetricsF system(font.fallbackFont());

    // The system font's own width, give or take its hinting.
    EXPECT_NEAR(font.advance(cyrillic), system.horizontalAdvance(cyrillic), 1.5);
    EXPECT_NEAR(font.advance("Vals " + cyrillic), font.advance("Vals ") + font.advance(cyrillic), 1e-9);

    for (double dpr : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "dpr " << dpr);
        const QImage ours = Rendering::paint(QSize(80, 24), dpr, [&](QPainter& p) {
            font.draw(p, QPointF(4, 17), cyrillic, Qt::white);
        });
        const QImage toolkit = Rendering::paint(QSize(80, 24), dpr, [&](QPainter& p) {
            p.setFont(font.fallbackFont());
            p.setPen(Qt::white);
            p.drawText(QPointF(4, 17), cyrillic);
        });
        // The same letters in the same place: as much ink, as high.
        auto inkBox = [](const QImage& image) {
            QRect box;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qRed(image.pixel(x, y)) > 128)
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        const QRect a = inkBox(ours);
        const QRect b = inkBox(toolkit);
        EXPECT_NEAR(a.top(), b.top(), 1);
        EXPECT_NEAR(a.bottom(), b.bottom(), 1);
        EXPECT_NEAR(a.left(), b.left(), 1 * dpr);
        EXPECT_NEAR(a.right(), b.right(), 1.5 * dpr);
    }

    // A cluster is never split between the two: a combining mark the face has
    // stays with the letter it follows.
    const QString markedLetter = QStringLiteral("\u0416\u0301");
    EXPECT_NEAR(font.advance(markedLetter), font.advance(QStringLiteral("\u0416")), 0.5);
}

// Text in the system font is drawn exactly as wide as it was measured, on
// surfaces of any resolution: a window on a screen other than the one the
// fonts were made for (a Wayland output announced after start-up), an image.
// Measured wider than drawn, a name would show a hole after each run in the
// system font and a blank before its ellipsis.
TEST(DisplayFont, SystemFontRunsDrawAsWideAsMeasuredOnEverySurface)
{
    const DisplayFont font = Fonts::archivo(13, 450);
    const QString runs[] = {
        QStringLiteral("Ночной город"),
        QStringLiteral("Νυχτερινή πόλη"),
        QStringLiteral("夜の街 東京"),
        QStringLiteral("ليلة المدينة"),
        QStringLiteral("לילה בעיר"),
        QStringLiteral("Ночной"),
    };
    for (const QString& text : runs) {
        SCOPED_TRACE(text.toStdString());
        const double advance = font.advance(text);
        QImage reference;
        for (const int dpi : {96, 72, 120, 144}) {
            SCOPED_TRACE(dpi);
            QImage image(160, 24, QImage::Format_ARGB32_Premultiplied);
            image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
            image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
            image.fill(Qt::black);
            {
                QPainter p(&image);
                font.draw(p, QPointF(4, 17), text, Qt::white);
            }
            int right = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qRed(image.pixel(x, y)) > 64)
                        right = std::max(right, x);
            ASSERT_GE(right, 0) << "nothing drawn";
            // The ink ends within the measured advance, and close to it.
            EXPECT_LE(right + 1, 4 + advance + 1.5);
            EXPECT_GE(right + 1, 4 + advance - 3.0);
            if (reference.isNull())
                reference = image;
            else
                EXPECT_EQ(image, reference);
        }
    }
}

} // namespace

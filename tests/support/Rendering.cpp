/*
 * Draws into an in-memory image at a chosen device pixel ratio, then reads colours back from it.
 * Both paint functions end in paint(), which lays down `background` first, the default ground of
 * the ink probes. The colour checks compare red, green and blue only.
 */
#include "tests/support/Rendering.h"

#include <QPainter>
#include <QWidget>

#include <cmath>
#include <cstdlib>

namespace Rendering {

QImage paint(QSize logicalSize, double devicePixelRatio, const std::function<void(QPainter&)>& draw)
{
    QImage image(logicalSize * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so `draw` works in points: 30 x 24 at ratio 2 fills 60 x 48
    // pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(background);
    QPainter painter(&image);
    draw(painter);
    return image;
}

QImage widget(QWidget& w, double devicePixelRatio)
{
    return paint(w.size(), devicePixelRatio, [&](QPainter& painter) {
        // Without DrawWindowBackground the widget's own window background is left out and
        // `background` shows through.
        w.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    });
}

QColor at(const QImage& image, double x, double y)
{
    const double r = image.devicePixelRatio();
    // Point 10.5 at ratio 1.5 gives 15.75, so pixel 15.
    return image.pixelColor(int(std::floor(x * r)), int(std::floor(y * r)));
}

int count(const QImage& image, const QColor& color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (color.rgb() & 0xFFFFFF);
    return n;
}

QColor inkColour(const QImage& image, const QColor& ground)
{
    QColor strongest = ground;
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                          + std::abs(c.blue() - ground.blue());
            // Strictly greater, so the first of equally distant pixels wins, and an image of bare
            // ground returns `ground` itself.
            if (d > best) {
                best = d;
                strongest = c;
            }
        }
    return strongest;
}

bool inkIs(const QImage& image, const QColor& color, const QColor& ground)
{
    return near(inkColour(image, ground), color, 6);
}

QColor blend(const QColor& over, const QColor& color)
{
    // The alpha of `over` is ignored: channel 10 under 255 at alpha 0.2 gives 8 + 51 = 59.
    const double a = color.alphaF();
    auto mix = [a](int below, int above) { return int(std::lround(below * (1 - a) + above * a)); };
    return QColor(mix(over.red(), color.red()), mix(over.green(), color.green()), mix(over.blue(), color.blue()));
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    // Each channel must pass alone; differences are not summed as in inkColour().
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace Rendering

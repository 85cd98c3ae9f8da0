// Writes a PNG of every theme element and detail widget, at 1x and 2x, so the
// look can be reviewed without running the application:
//   zovra-gallery [output folder]   (default: ./gallery)

#include "notation/KeyWheel.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Label2.h"
#include "ui/theme/MonoButton.h"
#include "ui/theme/Palette.h"
#include "ui/theme/Wordmark.h"
#include "ui/views/detail/Chip.h"
#include "ui/views/detail/Confidence.h"
#include "ui/views/detail/Pulse.h"
#include "ui/views/detail/Stat.h"
#include "ui/views/detail/Wheel.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Blank border in points on each side of a picture, so a canvas grows by 24 in both directions.
constexpr double margin = 12.0;

class Gallery {
public:
    explicit Gallery(const QDir& dir) : m_dir(dir) {}

    // Calls `paint` on a `size`-point canvas over the window background, at 1x and 2x.
    void write(const QString& name, QSizeF size, const std::function<void(QPainter&)>& paint)
    {
        for (int scale : {1, 2}) {
            // Rounded up so that a fractional size loses no edge: a 10 by 10 canvas becomes 34
            // pixels square at 1x and 68 at 2x.
            const QSize pixels(int(std::ceil((size.width() + 2 * margin) * scale)),
                               int(std::ceil((size.height() + 2 * margin) * scale)));
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            // Has to be set before the painter opens on the image. From then on the painter works
            // in points, and the same paint function serves both scales.
            image.setDevicePixelRatio(scale);
            image.fill(Palette::bg());
            QPainter painter(&image);
            painter.translate(margin, margin);
            paint(painter);
            // Ends painting before the image is saved; the painter would otherwise stay active on
            // it until the end of the loop body.
            painter.end();
            const QString file = m_dir.filePath(name + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png")));
            image.save(file);
            std::printf("%s\n", qPrintable(file));
        }
    }

    // Draws a widget that is never shown. It keeps a size set by the caller and otherwise takes
    // the size hint; `hovered` sends an enter event first, and no leave event follows, so the
    // widget stays hovered afterwards.
    void writeWidget(const QString& name, QWidget& widget, bool hovered = false)
    {
        // A widget is normally polished when first shown. Doing it here puts style and font in
        // place before the size hint is read.
        widget.ensurePolished();
        // Qt sets this attribute on an explicit resize(), which is how the fixed widths of the
        // Stat widgets below survive.
        if (!widget.testAttribute(Qt::WA_Resized))
            widget.resize(widget.sizeHint());
        if (hovered) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QApplication::sendEvent(&widget, &enter);
        }
        write(name, widget.size(), [&](QPainter& painter) {
            // Without DrawWindowBackground in the flags, the background filled in by write() stays
            // visible behind the widget.
            widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        });
    }

private:
    QDir m_dir;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Fonts::registerFonts();
    // QApplication has by now removed the options it knows from argv, so the first argument left
    // is the folder. A relative one is resolved against the working directory.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery");
    QDir().mkpath(folder);
    Gallery gallery{QDir(folder)};

    for (double size : {15.0, 30.0}) {
        Wordmark mark(size);
        gallery.writeWidget(QStringLiteral("wordmark-%1").arg(size), mark);
    }

    const QSizeF wheelSize(300, 300);
    const struct {
        const char* name;
        std::optional<Key> selected;
        Wheel::Motion motion;
    } wheels[] = {
        {"wheel-plain", std::nullopt, Wheel::Motion::still},
        {"wheel-selected-8B", KeyWheel::keyAt(8, Mode::major), Wheel::Motion::still},
        {"wheel-selected-1A", KeyWheel::keyAt(1, Mode::minor), Wheel::Motion::still},
        {"wheel-scanning-t0", std::nullopt, Wheel::Motion::scanning},
    };
    for (const auto& w : wheels) {
        // Drawn at time 0.0 below, so the scanning wheel is caught at a fixed moment and not
        // wherever a clock happens to be.
        const Wheel wheel(w.selected, w.motion);
        gallery.write(QString::fromLatin1(w.name), wheelSize,
                      [&](QPainter& painter) { wheel.draw(painter, wheelSize, 0.0); });
    }
    const Wheel small;
    gallery.write(QStringLiteral("wheel-100x60"), QSizeF(100, 60),
                  [&](QPainter& painter) { small.draw(painter, QSizeF(100, 60), 0.0); });

    Label2 caption(QStringLiteral("Key · BPM · Wheel"));
    gallery.writeWidget(QStringLiteral("label2"), caption);
    // Both widgets are built afresh in each pass, so the hovered pictures start from a clean
    // state.
    for (bool hovered : {false, true}) {
        MonoButton button(QStringLiteral("+ Add"));
        gallery.writeWidget(hovered ? QStringLiteral("monobutton-hover") : QStringLiteral("monobutton"), button,
                            hovered);
        Stat stat(QStringLiteral("Key"), QStringLiteral("C# minor"), QStringLiteral("Db minor"));
        stat.resize(170, stat.sizeHint().height());
        gallery.writeWidget(hovered ? QStringLiteral("stat-hover") : QStringLiteral("stat"), stat, hovered);
    }
    Stat longStat(QStringLiteral("Key"), QStringLiteral("A very long value that cannot fit"), QStringLiteral(" "));
    // Narrower than the long value needs, while the height still follows the size hint.
    longStat.resize(150, longStat.sizeHint().height());
    gallery.writeWidget(QStringLiteral("stat-shrunk"), longStat);

    Chip lit(QStringLiteral("÷2"));
    lit.setOn(true);
    gallery.writeWidget(QStringLiteral("chip-lit"), lit);
    Chip unlit(QStringLiteral("×2"));
    gallery.writeWidget(QStringLiteral("chip-unlit"), unlit);
    Chip hovered(QStringLiteral("×2"));
    gallery.writeWidget(QStringLiteral("chip-unlit-hover"), hovered, true);

    // At 120 BPM a beat lasts 60 / 120 = 0.5 s, so 0.0 falls on the beat and 0.25 halfway to the
    // next.
    for (double t : {0.0, 0.25}) {
        gallery.write(t == 0.0 ? QStringLiteral("pulse-beat") : QStringLiteral("pulse-rest"), QSizeF(10, 10),
                      [&](QPainter& painter) { Pulse::draw(painter, QPointF(0, 0), 120, t); });
    }
    for (double value : {0.2, 0.5, 0.7}) {
        // The level, not the value, goes into the file name. Two values on the same level would
        // write to the same file, the later replacing the earlier.
        gallery.write(QStringLiteral("confidence-%1").arg(Confidence::level(value)), QSizeF(18, 12),
                      [&](QPainter& painter) { Confidence::draw(painter, QPointF(0, 0), value); });
    }

    // The display face as drawn here beside the toolkit's own rendering of
    // the same file at its default instance (weight 600, width 100).
    const QString sample = QStringLiteral("Key wheel 8A 128.00 BPM Hamburgefonstiv");
    QFont qtArchivo(QStringLiteral("Archivo"));
    qtArchivo.setPixelSize(13);
    // DemiBold is weight 600, which makes this row comparable with the first one.
    qtArchivo.setWeight(QFont::DemiBold);
    gallery.write(QStringLiteral("text-13px"), QSizeF(520, 120), [&](QPainter& painter) {
        // A weight of 0 is no real weight but marks the row that the toolkit draws with qtArchivo.
        const struct {
            double weight, width;
            const char* caption;
        } rows[] = {{600, 100, "wght 600 wdth 100"}, {0, 0, "toolkit, same file"}, {400, 100, "wght 400 wdth 100"}, {900, 125, "wght 900 wdth 125"}, {400, 62, "wght 400 wdth 62"}};
        // Five rows 24 apart put the last baseline at 14 + 4 * 24 = 110, inside the 120 high
        // canvas. A sixth row would need a taller one.
        double baseline = 14;
        for (const auto& row : rows) {
            if (row.weight == 0) {
                painter.setFont(qtArchivo);
                painter.setPen(Palette::text());
                painter.drawText(QPointF(0, baseline), sample);
            } else {
                Fonts::archivo(13, row.weight, row.width).draw(painter, QPointF(0, baseline), sample, Palette::text());
            }
            Label2::draw(painter, QPointF(400, baseline - 10), QString::fromLatin1(row.caption), Palette::muted(), 8);
            baseline += 24;
        }
    });
    return 0;
}

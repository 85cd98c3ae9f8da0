// One frame of the track list with 10,000 analysed tracks: the viewport
// painted after a scroll step or a selection change, at 1x and 2x pixels.
// The frame budget for the list is 8 ms.

#include "app/desktop/DesktopServices.h"
#include "library/Store.h"
#include "ui/theme/Fonts.h"
#include "ui/views/list/TrackList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int trackCount = 10000;
constexpr int listHeight = 602; // the body of a 680-point window

// The library of the benchmark, built once: empty files with long-ish
// names, each "analysed" at once with a result drawn from its number.
struct Library {
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    std::unique_ptr<TrackList> list;

    Library()
    {
        Store::Services services = desktopServices();
        services.analyze = [](const std::filesystem::path& path, std::stop_token) -> Result<TrackAnalysis> {
            const auto n = std::hash<std::string>{}(path.filename().string());
            TrackAnalysis a;
            a.key = {int(n % 12), (n / 12) % 2 == 0 ? Mode::minor : Mode::major};
            a.bpm = 80.0 + double(n % 90) + 0.5 * double(n % 2);
            a.duration = 120.0 + double(n % 300);
            return a;
        };
        store = std::make_unique<Store>(std::move(services));
        QStringList paths;
        for (int i = 0; i < trackCount; ++i) {
            QFile file(QDir(dir.path()).filePath(QStringLiteral("%1 Artist Name - A Track Title Of Some Length (Extended Mix).mp3").arg(i, 5, 10, QLatin1Char('0'))));
            file.open(QIODevice::WriteOnly);
            paths << file.fileName();
        }
        store->add(paths);
        QElapsedTimer waited;
        waited.start();
        while (store->pendingCount() > 0 && waited.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        list = std::make_unique<TrackList>(*store);
        list->resize(TrackList::listWidth, listHeight);
        list->show();
        QCoreApplication::processEvents();
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<Library> theLibrary;

Library& library()
{
    if (!theLibrary)
        theLibrary = std::make_unique<Library>();
    return *theLibrary;
}

QImage frameFor(const QWidget& viewport, int scale)
{
    QImage image(viewport.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    return image;
}

void paintViewport(QWidget& viewport, QImage& image)
{
    QPainter painter(&image);
    viewport.render(&painter);
}

void BM_ScrollFrame(benchmark::State& state)
{
    Library& lib = library();
    QWidget& viewport = *lib.list->viewport();
    QScrollBar& bar = *lib.list->verticalScrollBar();
    QImage image = frameFor(viewport, int(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        value = (value + 37) % bar.maximum(); // a smooth-scroll step, never row-aligned
        bar.setValue(value);
        paintViewport(viewport, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ScrollFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SelectionFrame(benchmark::State& state)
{
    Library& lib = library();
    QWidget& viewport = *lib.list->viewport();
    QImage image = frameFor(viewport, int(state.range(0)));
    const auto& tracks = lib.store->tracks();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 8; // within the rows in view
        lib.store->setSelection(tracks[lib.list->verticalScrollBar()->value() / 54 + row]->id());
        paintViewport(viewport, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SelectionFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theLibrary.reset();
    return 0;
}

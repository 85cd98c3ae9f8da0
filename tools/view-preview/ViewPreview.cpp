// Shows the window's content over a library of made-up tracks, or writes a
// PNG of each of its states for review:
//   zovra-view-preview [--tracks N] [--delay ms]    a window to try by hand
//   zovra-view-preview --shots folder [--scale 2]   PNGs, then exit

#include "app/desktop/DesktopServices.h"
#include "library/Store.h"
#include "tools/fake-analysis/ScriptedAnalyzer.h"
#include "ui/theme/Fonts.h"
#include "ui/views/window/ContentView.h"
#include "ui/views/window/DropOverlay.h"
#include "ui/views/window/EmptyState.h"
#include "ui/views/list/TrackList.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QFile>
#include <QMimeData>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The start of a name steers the analyser: "bad" fails and "wait" is held at the gate. takeShots()
// also relies on these names: it waits for two tracks in analysis, and selects by "wait Fresh",
// "bad", "A Very Long" and "Aurora".
const QStringList sampleNames = {
    "Midnight Drive.mp3",
    "Aurora (Extended Mix).flac",
    "A Very Long Track Name That Needs Shortening In The Middle (Original Club Mix).wav",
    "Low Tide.m4a",
    "bad Broken Upload.mp3",
    "Neon Harbour.aiff",
    "Paper Lanterns.mp3",
    "Slow Burn.flac",
    "wait Fresh Import.wav",
    "wait Second Import.mp3",
    "Queued Tomorrow.ogg",
    "Queued Yesterday.mp3",
};

// Makes no sound, yet lets the store go through its playing state, which the detail shot needs.
class SilentPlayer final : public PreviewPlayer {
public:
    void play() override {}
    void stop() override {}
};

// Creates an empty file, or empties an existing one, and returns its path. The analyser looks only
// at the name, so no audio is needed.
QString touch(const QDir& dir, const QString& name)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    return file.fileName();
}

QStringList makeFiles(const QDir& dir, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        // Past the samples the names are numbered from the row, so index 12 becomes "Track
        // 13.mp3".
        const QString name = i < sampleNames.size() ? sampleNames[i] : QStringLiteral("Track %1.mp3").arg(i + 1);
        paths << touch(dir, name);
    }
    return paths;
}

// Polls the condition while keeping the event loop going, so queued events and timers still run.
// The condition is tested first, so one that already holds returns at once; false means that the
// time ran out.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The limit lies a second beyond the wanted time, so the elapsed time ends the wait, not the
    // timeout.
    waitFor([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

class Shots {
public:
    Shots(ContentView& view, QDir folder) : m_view(view), m_folder(std::move(folder)) {}

    void take(const QString& name)
    {
        // Gives layouts, repaints and events caused by the previous step 50 ms to take effect
        // before the picture is grabbed.
        settle(50);
        const QString file = m_folder.filePath(name + ".png");
        m_view.grab().save(file);
        std::printf("%s\n", qPrintable(file));
    }

private:
    ContentView& m_view;
    QDir m_folder;
};

// Sends only the enter event and no drop, so the paths need not exist. The view stays in its drag
// state until endDrag().
void dragFiles(ContentView& view, const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    QDragEnterEvent enter(QPoint(500, 300), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    // The event does not own the data. sendEvent() has returned by now, so the event has been
    // handled.
    delete data;
}

void endDrag(ContentView& view)
{
    QDragLeaveEvent leave;
    QApplication::sendEvent(&view, &leave);
}

void hover(QWidget* widget, QPointF at)
{
    QEnterEvent enter(at, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &enter);
}

// The order counts: the empty states have to be taken before any track is added, and later shots
// build on the selection, size and toast left by earlier steps.
void takeShots(ContentView& view, Store& store, const QDir& files, const QDir& folder)
{
    Shots shots(view, folder);
    shots.take("empty");
    hover(view.emptyState(), {10, 10});
    shots.take("empty-hover");
    dragFiles(view, {files.filePath("dropped.mp3")});
    shots.take("empty-drag");
    endDrag(view);

    const QStringList paths = makeFiles(files, int(sampleNames.size()));
    store.add(paths);
    waitFor([&] {
        int analysing = 0;
        // The comparison adds 1 for each track in analysis and 0 for the others.
        for (const auto& track : store.tracks())
            analysing += track->state() == Track::State::analyzing;
        return analysing == 2;
    });
    shots.take("list");
    QWidget* rows = view.trackList()->viewport();
    // 54 * 2 + 20 = 128, which with rows 54 high lies 20 into the third row.
    const QPointF overRow(200, 54 * 2 + 20);
    QMouseEvent move(QEvent::MouseMove, overRow, rows->mapToGlobal(overRow), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(rows, &move);
    shots.take("list-hover");
    // Ends the hover, so the highlight does not show up in the detail shots.
    QEvent leaveRows(QEvent::Leave);
    QApplication::sendEvent(rows, &leaveRows);

    // Goes through the whole list, so the last match wins; without a match the selection stays as
    // it was.
    auto select = [&](const QString& prefix) {
        for (const auto& track : store.tracks())
            if (track->name().startsWith(prefix))
                store.setSelection(track->id());
    };
    select("wait Fresh");
    shots.take("detail-scanning");
    select("bad");
    shots.take("detail-failed");
    select("A Very Long");
    // Comes after select(), as does the factor below, which goes to whichever track is selected.
    store.togglePlay();
    store.setBpmFactor(store.selection(), 0.5);
    shots.take("detail-playing-halved");
    view.resize(880, 600); // the smallest window
    shots.take("smallest");
    view.resize(1040, 680);
    select("Aurora");
    store.toast().flash(QStringLiteral("Copied  8A"));
    // Time for the toast to slide in, on top of the 50 ms in take().
    settle(300);
    shots.take("toast");
    dragFiles(view, {files.filePath("dropped.mp3")});
    shots.take("drag");
    endDrag(view);
}

} // namespace

int main(int argc, char** argv)
{
    // "--scale 2" draws at twice the pixels, as on a high-density screen.
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--scale")
            qputenv("QT_SCALE_FACTOR", argv[i + 1]);
    // Qt reads QT_SCALE_FACTOR while the application object is being set up, so the loop above has
    // to run first.
    QApplication app(argc, argv);
    Fonts::registerFonts();

    const QStringList args = app.arguments();
    auto option = [&](const QString& name, const QString& fallback) {
        const qsizetype at = args.indexOf(name);
        // An option that is missing, or stands last without a value, gives the fallback. A value
        // that is no number becomes 0 in toInt().
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    const QString shotsFolder = option("--shots", QString());
    const int trackCount = option("--tracks", "12").toInt();
    // With 900 ms per file the spinners can be watched in the window, while the pictures need no
    // such wait.
    const int delayMs = option("--delay", shotsFolder.isEmpty() ? "900" : "0").toInt();

    // Declared before the store and the view, so the files are still there until both are gone.
    QTemporaryDir tmp;
    const QDir files(tmp.path());
    auto analyzer = std::make_shared<ScriptedAnalyzer>(ScriptedAnalyzer::Gate::waitNames,
                                                       ScriptedAnalyzer::Results::fromName,
                                                       std::chrono::milliseconds(delayMs));
    int browsed = 0;

    Store::Services services = desktopServices();
    // The stop token is dropped, so a stop request cannot end a held call; only the analyser's
    // gate can.
    services.analyze = [analyzer](const std::filesystem::path& path, std::stop_token) { return (*analyzer)(path); };
    services.chooseFilesToAdd = [&] {
        // Numbers each round, so browsing twice adds new files: "Browsed 1.mp3" and "Browsed
        // 1b.flac", then 2 and 2b.
        ++browsed;
        return QStringList{touch(files, QStringLiteral("Browsed %1.mp3").arg(browsed)),
                           touch(files, QStringLiteral("Browsed %1b.flac").arg(browsed))};
    };
    services.openPlayer = [](const QString&, const PreviewPlayer::Opened& opened) {
        // Hands over the player before openPlayer returns, so there is no loading phase to wait
        // for.
        opened(std::make_unique<SilentPlayer>());
    };
    services.revealFile = [](const Track& track) { std::printf("reveal %s\n", qPrintable(track.path())); };
    auto store = std::make_unique<Store>(std::move(services));

    int status = 0;
    {
        // The inner block destroys the view before store.reset(), as the view holds a reference to
        // the store.
        ContentView view(*store);
        view.resize(1040, 680);
        if (!shotsFolder.isEmpty()) {
            QDir().mkpath(shotsFolder);
            view.show();
            takeShots(view, *store, files, QDir(shotsFolder));
        } else {
            store->add(makeFiles(files, trackCount));
            view.show();
            status = app.exec();
        }
        // Lets the held "wait" calls return before the store is taken down.
        analyzer->open();
    }
    store.reset();
    return status;
}

#include "cli/CliCommand.h"

#include "cli/CliOptions.h"
#include "cli/JsonLine.h"
#include "cli/PathList.h"
#include "cli/ProgressLineDrawing.h"
#include "cli/TagRun.h"
#include "cli/TempoFolding.h"
#include "cli/TerminalText.h"
#include "files/AnalysisWorkers.h"
#include "files/AudioFiles.h"
#include "files/CsvFormat.h"
#include "files/FileDescriptor.h"
#include "files/LocalPath.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>

namespace CliCommand {

namespace {

// Builds one whole line. Only the path is escaped here; `what` goes in as it stands, so text taken
// from a file has to be escaped by the caller, as reportTags does.
QByteArray message(const QString& path, const QByteArray& what)
{
    return "zovra-cli: " + TerminalText::escaped(path) + ": " + what + '\n';
}

// `error` is the errno that Console::out or Console::closeOut returned, not the current value of
// errno, which later calls may have changed.
QByteArray outputLost(int error)
{
    return QByteArrayLiteral("zovra-cli: standard output: ") + std::strerror(error) + '\n';
}

// A path named or found that gives no result, and why: its JSON line.
struct Unanalysed {
    QString path;
    const char* state; // "missing", "skipped" or "failed"
    QByteArray reason;
};

struct Walk {
    QStringList files; // the audio files, each once, in order, as identity keys
    std::vector<Unanalysed> left;
};

// The audio files that `paths` name, and what was left out, each also named
// on standard error but for the files a walk passes over for their names (a
// library's thousands of covers would bury what matters there).
Walk audioFilesIn(const QStringList& paths, bool followLinks, const Console& console)
{
    Walk walk;
    // Each file not audio is one, however many times it is named or walked.
    QSet<QString> notAudio;
    const auto leftAsNotAudio = [&](const QString& key) {
        const qsizetype before = notAudio.size();
        notAudio.insert(key);
        if (notAudio.size() != before)
            walk.left.push_back({key, "skipped", "not audio"});
    };
    const AudioFiles::NotAudio passedOver = [&](const QString& path) {
        leftAsNotAudio(AudioFiles::identityKey(path));
    };
    // Left out as asked, so not a failure; but named, not dropped in silence.
    AudioFiles::FolderLinks folderLinks;
    folderLinks.follow = followLinks;
    folderLinks.notFollowed = [&](const QString& path) {
        const QString key = AudioFiles::identityKey(path);
        console.err(message(key, "link to a folder, not followed (-L follows it)"));
        walk.left.push_back({key, "skipped", "link to a folder, not followed"});
    };
    const QString* named = nullptr;
    bool namedIsMissing = false;
    const AudioFiles::SkipReport skipped = [&](const QString& path, const QString& reason) {
        const QString key = AudioFiles::identityKey(path);
        console.err(message(key, reason.toUtf8()));
        const bool missing = namedIsMissing && path == *named;
        walk.left.push_back({key, missing ? "missing" : "failed", reason.toUtf8()});
    };
    QSet<QString> known;
    for (const QString& path : paths) {
        // The library drops these without a word; here the user named them.
        const LocalPath::Kind kind = LocalPath::kindOf(path);
        if ((kind == LocalPath::Kind::file || kind == LocalPath::Kind::other) && !AudioFiles::qualifies(path)) {
            const QString key = AudioFiles::identityKey(path);
            console.err(message(key, "not an audio file, skipped"));
            leftAsNotAudio(key);
        }
        named = &path;
        namedIsMissing = kind == LocalPath::Kind::missing;
        for (const QString& file : AudioFiles::expandNew({path}, known, skipped, folderLinks, passedOver))
            walk.files.append(AudioFiles::identityKey(file));
    }
    return walk;
}

// What became of the run's paths, for the summary line and the exit status.
struct Tally {
    qsizetype analysed = 0;
    qsizetype failed = 0; // analyses that failed, paths missing or unreadable
    qsizetype notAudio = 0;
    qsizetype alreadyTagged = 0;
    qsizetype tagsNotWritten = 0; // left alone, or not known to be on the disk

    static Tally of(const std::vector<Unanalysed>& left)
    {
        Tally tally;
        for (const Unanalysed& path : left) {
            if (std::strcmp(path.state, "skipped") != 0)
                ++tally.failed;
            else if (path.reason == "not audio")
                ++tally.notAudio;
        }
        return tally;
    }

    QByteArray summary() const
    {
        QByteArray text = QByteArray::number(analysed) + " analysed";
        const std::pair<qsizetype, const char*> parts[] = {
            {alreadyTagged, " already tagged"},
            {failed, " failed"},
            {notAudio, " not audio"},
            {tagsNotWritten, " with tags not written"},
        };
        for (const auto& [count, what] : parts)
            if (count > 0)
                text += ", " + QByteArray::number(count) + what;
        return text;
    }
};

// The system's reason when a file the analysis could not read cannot even be
// opened (no permission, gone meanwhile); nothing when it opens.
std::optional<std::string> openingFailure(const QString& path)
{
    auto fd = FileDescriptor::open(LocalPath::toBytes(path).constData(), O_RDONLY);
    if (fd)
        return std::nullopt;
    return std::string(std::strerror(fd.error().error));
}

using Print = std::function<bool(const QByteArray&)>;

// Prints what one path came to, as CSV or JSON, writes its tags when asked,
// and counts it; false once standard output is lost.
bool deliver(const QString& path, const TagRun::Finding& found, const CliOptions::Run& options, TagRun* tags,
             Tally& tally, const Console& console, const Print& print)
{
    const bool csv = options.format == CliOptions::Format::csv;
    if (const auto* tagged = std::get_if<TagRun::AlreadyTagged>(&found)) {
        ++tally.alreadyTagged;
        tags->sayAlreadyTagged(path, *tagged);
        if (!csv)
            return print(JsonLine::notAnalysed(path, "skipped", "already tagged"));
        return true;
    }
    Result<TrackAnalysis> result = std::get<Result<TrackAnalysis>>(found);
    std::optional<double> bpmDetected;
    std::optional<std::string> detail;
    if (result.ok()) {
        ++tally.analysed;
        if (options.bpmRange) {
            bpmDetected = result.value().bpm;
            result.value().bpm = TempoFolding::intoRange(*bpmDetected, *options.bpmRange);
        }
    } else {
        ++tally.failed;
        if (result.error() == ZovraError::unreadable)
            detail = openingFailure(path);
        console.err(message(path, detail ? "cannot be opened: " + QByteArray::fromStdString(*detail)
                                         : QByteArray(JsonLine::reasonText(result.error()))));
    }
    // A name's control characters would act on a terminal as they are; JSON
    // escapes them itself.
    const auto forOut = [&](const QByteArray& line) {
        return console.outIsTerminal ? TerminalText::escapedLine(line) : line;
    };
    const bool printed = csv ? !result.ok() || print(forOut(CsvFormat::line(path, result.value(), 1.0)))
                             : print(JsonLine::line(path, result, bpmDetected, detail));
    if (printed && tags && result.ok() && !tags->write(path, result.value()))
        ++tally.tagsNotWritten;
    return printed;
}

// The CSV header unless left out, or the JSON lines of the paths the walk
// left out.
bool printStart(const Walk& walk, const CliOptions::Run& options, const Print& print)
{
    if (options.format == CliOptions::Format::csv)
        return options.noHeader || print(CsvFormat::header());
    for (const Unanalysed& left : walk.left)
        if (!print(JsonLine::notAnalysed(left.path, left.state, left.reason.constData())))
            return false;
    return true;
}

} // namespace

ExitStatus run(const QStringList& arguments, const OrderedRun::Analyser& analyse, const Console& console)
{
    const CliOptions::Parsed parsed = CliOptions::parse(arguments);
    const Print print = [&](const QByteArray& text) {
        const int error = console.out(text);
        if (error)
            console.err(outputLost(error));
        return error == 0;
    };
    // Output is done only once it is closed; a write that failed before has
    // been named already.
    const auto close = [&] {
        const int error = console.closeOut();
        if (error)
            console.err(outputLost(error));
        return error == 0;
    };
    if (std::holds_alternative<CliOptions::ShowHelp>(parsed))
        return print(CliOptions::helpText().toUtf8()) && close() ? ExitStatus::allAnalysed : ExitStatus::outputLost;
    if (std::holds_alternative<CliOptions::ShowVersion>(parsed))
        return print(CliOptions::versionText().toUtf8()) && close() ? ExitStatus::allAnalysed : ExitStatus::outputLost;
    if (const auto* error = std::get_if<CliOptions::UsageError>(&parsed)) {
        console.err("zovra-cli: " + TerminalText::escaped(error->message) + '\n' + CliOptions::usageLine().toUtf8()
                    + '\n');
        return ExitStatus::badUsage;
    }
    const auto& options = std::get<CliOptions::Run>(parsed);

    QStringList paths = options.paths;
    if (!options.filesFrom.isEmpty()) {
        const auto listed = PathList::read(options.filesFrom, options.nullSeparated);
        if (const auto* unreadable = std::get_if<PathList::Unreadable>(&listed)) {
            const QString list = options.filesFrom == QLatin1String("-") ? QStringLiteral("standard input")
                                                                         : AudioFiles::identityKey(options.filesFrom);
            console.err(message(list, unreadable->reason.toUtf8()));
            return ExitStatus::someFailed;
        }
        paths += std::get<QStringList>(listed);
    }
    const Walk walk = audioFilesIn(paths, options.followLinks, console);
    const QStringList& files = walk.files;
    Tally tally = Tally::of(walk.left);

    bool printed = printStart(walk, options, print);
    if (!printed)
        return ExitStatus::outputLost;

    std::optional<TagRun> tags;
    if (options.writeTags)
        tags.emplace(options, [&](const QString& path, const QByteArray& what) { console.err(message(path, what)); });

    ProgressLineDrawing progress(console.err, console.seconds, files.size(), console.errIsTerminal && !options.quiet);
    OrderedRun::Hooks<TagRun::Finding> hooks;
    hooks.tick = [&](qsizetype finished) { progress.update(finished); };
    // Results nobody receives are not worth analysing: the first write that
    // fails ends the run.
    hooks.deliver = [&](qsizetype index, const TagRun::Finding& found) {
        const QString& path = files[index];
        progress.around([&] {
            printed = deliver(path, found, options, tags ? &*tags : nullptr, tally, console, print);
        });
        return printed;
    };
    const int jobs = options.jobs > 0 ? options.jobs : AnalysisWorkers::defaultCount(console.cores);
    std::function<TagRun::Finding(const QString&)> find = [&](const QString& path) -> TagRun::Finding {
        return analyse(path);
    };
    if (tags)
        find = tags->analyser(analyse);
    // The workers run below normal priority, as the window's do; this thread,
    // which prints and writes tags, stays where it is.
    const auto lowered = [&](const QString& path) {
        AnalysisWorkers::lowerThisThread();
        return find(path);
    };
    OrderedRun::run<TagRun::Finding>(files, jobs, lowered, hooks);
    progress.finish();

    if (!printed || !close())
        return ExitStatus::outputLost;
    if (console.errIsTerminal && !options.quiet)
        console.err("zovra-cli: " + tally.summary() + '\n');
    return tally.failed > 0 || tally.tagsNotWritten > 0 ? ExitStatus::someFailed : ExitStatus::allAnalysed;
}

} // namespace CliCommand

#include "cli/CliCommand.h"

#include "cli/CliOptions.h"
#include "cli/JsonLine.h"
#include "cli/ProgressLine.h"
#include "cli/TagRun.h"
#include "cli/TempoFolding.h"
#include "cli/TerminalText.h"
#include "files/AnalysisWorkers.h"
#include "files/AudioFiles.h"
#include "files/CsvFormat.h"
#include "files/FileDescriptor.h"
#include "files/LocalPath.h"

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <optional>

namespace CliCommand {

namespace {

QByteArray message(const QString& path, const QByteArray& what)
{
    return "zovra-cli: " + TerminalText::escaped(path) + ": " + what + '\n';
}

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
// on standard error.
Walk audioFilesIn(const QStringList& paths, const Console& console)
{
    Walk walk;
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
            console.err(message(AudioFiles::identityKey(path), "not an audio file, skipped"));
            walk.left.push_back({AudioFiles::identityKey(path), "skipped", "not audio"});
        }
        named = &path;
        namedIsMissing = kind == LocalPath::Kind::missing;
        for (const QString& file : AudioFiles::expandNew({path}, known, skipped))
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
        for (const Unanalysed& path : left)
            ++(std::strcmp(path.state, "skipped") == 0 ? tally.notAudio : tally.failed);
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
    const bool printed = csv ? !result.ok() || print(CsvFormat::line(path, result.value(), 1.0))
                             : print(JsonLine::line(path, result, bpmDetected, detail));
    if (printed && tags && result.ok() && !tags->write(path, result.value()))
        ++tally.tagsNotWritten;
    return printed;
}

// The CSV header, or the JSON lines of the paths the walk left out.
bool printStart(const Walk& walk, CliOptions::Format format, const Print& print)
{
    if (format == CliOptions::Format::csv)
        return print(CsvFormat::header());
    for (const Unanalysed& left : walk.left)
        if (!print(JsonLine::notAnalysed(left.path, left.state, left.reason.constData())))
            return false;
    return true;
}

// The progress line, drawn in place on a terminal; every other write to the
// terminal first clears it and then draws it again.
class Progress {
public:
    Progress(const Console& console, qsizetype total, bool shown)
        : m_console(console), m_shown(shown && total > 0)
    {
        if (m_shown)
            m_line.emplace(total, console.seconds());
    }

    void update(qsizetype finished)
    {
        if (!m_shown)
            return;
        m_text = m_line->update(finished, m_console.seconds());
        m_console.err('\r' + m_text + "\x1b[K");
    }

    // Runs `write` with the line cleared, then draws the line again.
    template <class Write>
    void around(Write write)
    {
        if (m_shown && !m_text.isEmpty())
            m_console.err("\r\x1b[K");
        write();
        if (m_shown && !m_text.isEmpty())
            m_console.err('\r' + m_text + "\x1b[K");
    }

    void finish()
    {
        if (m_shown && !m_text.isEmpty())
            m_console.err("\r\x1b[K");
        m_text.clear();
    }

private:
    const Console& m_console;
    bool m_shown;
    std::optional<ProgressLine> m_line;
    QByteArray m_text;
};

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

    const Walk walk = audioFilesIn(options.paths, console);
    const QStringList& files = walk.files;
    Tally tally = Tally::of(walk.left);

    bool printed = printStart(walk, options.format, print);
    if (!printed)
        return ExitStatus::outputLost;

    std::optional<TagRun> tags;
    if (options.writeTags)
        tags.emplace(options, [&](const QString& path, const QByteArray& what) { console.err(message(path, what)); });

    Progress progress(console, files.size(), console.errIsTerminal && !options.quiet);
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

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
#include "files/LocalPath.h"

#include <cstring>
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

// The audio files that `paths` name, each once, in order, as identity keys.
// What is left out is named on standard error; `anyFailed` is set when that
// was for a reason other than its name.
QStringList audioFilesIn(const QStringList& paths, const Console& console, bool& anyFailed)
{
    const AudioFiles::SkipReport skipped = [&](const QString& path, const QString& reason) {
        console.err(message(AudioFiles::identityKey(path), reason.toUtf8()));
        anyFailed = true;
    };
    QSet<QString> known;
    QStringList files;
    for (const QString& path : paths) {
        // The library drops these without a word; here the user named them.
        const LocalPath::Kind kind = LocalPath::kindOf(path);
        if ((kind == LocalPath::Kind::file || kind == LocalPath::Kind::other) && !AudioFiles::qualifies(path))
            console.err(message(AudioFiles::identityKey(path), "not an audio file, skipped"));
        for (const QString& file : AudioFiles::expandNew({path}, known, skipped))
            files.append(AudioFiles::identityKey(file));
    }
    return files;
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
    const auto print = [&](const QByteArray& text) {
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
        return print(CliOptions::helpText().toUtf8()) && close() ? ExitStatus::allAnalysed : ExitStatus::someFailed;
    if (std::holds_alternative<CliOptions::ShowVersion>(parsed))
        return print(CliOptions::versionText().toUtf8()) && close() ? ExitStatus::allAnalysed
                                                                    : ExitStatus::someFailed;
    if (const auto* error = std::get_if<CliOptions::UsageError>(&parsed)) {
        console.err("zovra-cli: " + TerminalText::escaped(error->message) + '\n' + CliOptions::usageLine().toUtf8()
                    + '\n');
        return ExitStatus::badUsage;
    }
    const auto& options = std::get<CliOptions::Run>(parsed);

    bool anyFailed = false;
    const QStringList files = audioFilesIn(options.paths, console, anyFailed);

    const bool csv = options.format == CliOptions::Format::csv;
    if (csv && !print(CsvFormat::header()))
        return ExitStatus::someFailed;

    std::optional<TagRun> tags;
    if (options.writeTags)
        tags.emplace(options, [&](const QString& path, const QByteArray& what) { console.err(message(path, what)); });

    Progress progress(console, files.size(), console.errIsTerminal && !options.quiet);
    OrderedRun::Hooks<TagRun::Finding> hooks;
    hooks.tick = [&](qsizetype finished) { progress.update(finished); };
    // Results nobody receives are not worth analysing: the first write that
    // fails ends the run.
    bool printed = true;
    hooks.deliver = [&](qsizetype index, const TagRun::Finding& found) {
        const QString& path = files[index];
        progress.around([&] {
            if (const auto* tagged = std::get_if<TagRun::AlreadyTagged>(&found)) {
                tags->sayAlreadyTagged(path, *tagged);
                if (!csv)
                    printed = print(JsonLine::notAnalysed(path, "skipped", "already tagged"));
                return;
            }
            Result<TrackAnalysis> result = std::get<Result<TrackAnalysis>>(found);
            std::optional<double> bpmDetected;
            if (result.ok() && options.bpmRange) {
                bpmDetected = result.value().bpm;
                result.value().bpm = TempoFolding::intoRange(*bpmDetected, *options.bpmRange);
            }
            if (!result.ok()) {
                anyFailed = true;
                console.err(message(path, JsonLine::reasonText(result.error())));
            }
            if (!csv)
                printed = print(JsonLine::line(path, result, bpmDetected));
            else if (result.ok())
                printed = print(CsvFormat::line(path, result.value(), 1.0));
            if (printed && tags && result.ok() && !tags->write(path, result.value()))
                anyFailed = true;
        });
        return printed;
    };
    const int jobs = options.jobs > 0 ? options.jobs : AnalysisWorkers::defaultCount(console.cores);
    const std::function<TagRun::Finding(const QString&)> find = tags ? tags->analyser(analyse) : [&](const QString& path) -> TagRun::Finding { return analyse(path); };
    // The workers run below normal priority, as the window's do; this thread,
    // which prints and writes tags, stays where it is.
    const auto lowered = [&](const QString& path) {
        AnalysisWorkers::lowerThisThread();
        return find(path);
    };
    OrderedRun::run<TagRun::Finding>(files, jobs, lowered, hooks);
    progress.finish();

    const bool delivered = printed && close();
    return anyFailed || !delivered ? ExitStatus::someFailed : ExitStatus::allAnalysed;
}

} // namespace CliCommand

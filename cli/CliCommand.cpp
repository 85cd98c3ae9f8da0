#include "cli/CliCommand.h"

#include "cli/CliOptions.h"
#include "cli/JsonLine.h"
#include "cli/PathList.h"
#include "cli/ProgressLineDrawing.h"
#include "cli/TagWriter.h"
#include "cli/TerminalText.h"
#include "files/AudioFiles.h"
#include "files/CsvFormat.h"
#include "files/LocalPath.h"

#include <QHash>

#include <cstring>
#include <mutex>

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

QByteArray changesText(const std::vector<TagWriter::Change>& changes)
{
    QByteArray text;
    for (const TagWriter::Change& c : changes) {
        if (!text.isEmpty())
            text += ", ";
        text += TerminalText::escaped(QString::fromStdString(c.field)) + " \"" + TerminalText::escaped(QString::fromStdString(c.before))
                + "\" -> \"" + TerminalText::escaped(QString::fromStdString(c.after)) + '"';
    }
    return text;
}

// The lines --write-tags prints for one file; false when its tags were not
// written as asked.
bool reportTags(const QString& path, const TagWriter::Outcome& outcome, bool quiet, const Console& console)
{
    const auto say = [&](const QByteArray& what) { console.err(message(path, what)); };
    const auto reason = TerminalText::escaped(QString::fromStdString(outcome.reason));
    if (!outcome.note.empty() && !quiet)
        say("note: " + TerminalText::escaped(QString::fromStdString(outcome.note)));
    switch (outcome.status) {
    case TagWriter::Status::written:
        if (!quiet)
            say("tags written: " + changesText(outcome.changes));
        if (!outcome.reason.empty())
            say(reason);
        return outcome.reason.empty();
    case TagWriter::Status::wouldWrite:
        say("would write: " + changesText(outcome.changes));
        return true;
    case TagWriter::Status::unchanged:
        if (!quiet)
            say("tags already hold these values");
        return true;
    case TagWriter::Status::notTagged:
        say("not tagged: " + reason);
        return false;
    case TagWriter::Status::leftAlone:
        say("left alone: " + reason);
        return false;
    }
    return false;
}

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
    const AudioFiles::SkipReport skipped = [&](const QString& path, const QString& reason) {
        console.err(message(AudioFiles::identityKey(path), reason.toUtf8()));
        anyFailed = true;
    };
    // Left out as asked, so not a failure; but named, not dropped in silence.
    AudioFiles::FolderLinks folderLinks;
    folderLinks.follow = options.followLinks;
    folderLinks.notFollowed = [&](const QString& path) {
        console.err(message(AudioFiles::identityKey(path), "link to a folder, not followed (-L follows it)"));
    };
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
    QSet<QString> known;
    QStringList files;
    for (const QString& path : std::as_const(paths)) {
        // The library drops these without a word; here the user named them.
        const LocalPath::Kind kind = LocalPath::kindOf(path);
        if ((kind == LocalPath::Kind::file || kind == LocalPath::Kind::other) && !AudioFiles::qualifies(path))
            console.err(message(AudioFiles::identityKey(path), "not an audio file, skipped"));
        for (const QString& file : AudioFiles::expandNew({path}, known, skipped, folderLinks))
            files.append(AudioFiles::identityKey(file));
    }

    const bool csv = options.format == CliOptions::Format::csv;
    // A name's control characters would act on a terminal as they are; JSON
    // escapes them itself.
    const auto forOut = [&](const QByteArray& line) {
        return console.outIsTerminal ? TerminalText::escapedLine(line) : line;
    };
    if (csv && !options.noHeader && !print(CsvFormat::header()))
        return ExitStatus::someFailed;

    // Each file as it was before its analysis read it, so that tags are only
    // written into the content they were found from.
    std::mutex identitiesMutex;
    QHash<QString, FileIdentity> identities;
    const OrderedRun::Analyser analyseNoting = [&](const QString& path) {
        if (const auto identity = FileIdentity::of(LocalPath::toFileSystem(path))) {
            const std::lock_guard lock(identitiesMutex);
            identities.insert(path, *identity);
        }
        return analyse(path);
    };
    const auto writeTags = [&](const QString& path, const TrackAnalysis& analysis) {
        std::optional<FileIdentity> before;
        {
            const std::lock_guard lock(identitiesMutex);
            if (const auto it = identities.constFind(path); it != identities.constEnd())
                before = *it;
        }
        TagWriter::Outcome outcome;
        if (before)
            outcome = TagWriter::write(LocalPath::toFileSystem(path), TagValues::from(analysis, options.keyFormat), *before,
                                       options.dryRun);
        else
            outcome.reason = "could not be looked at before its analysis";
        if (!reportTags(path, outcome, options.quiet, console))
            anyFailed = true;
    };

    ProgressLineDrawing progress(console.err, console.seconds, files.size(), console.errIsTerminal && !options.quiet);
    OrderedRun::Hooks hooks;
    hooks.tick = [&](qsizetype finished) { progress.update(finished); };
    // Results nobody receives are not worth analysing: the first write that
    // fails ends the run.
    bool printed = true;
    hooks.deliver = [&](qsizetype index, const Result<TrackAnalysis>& result) {
        const QString& path = files[index];
        progress.around([&] {
            if (!result.ok()) {
                anyFailed = true;
                console.err(message(path, JsonLine::reasonText(result.error())));
            }
            if (!csv)
                printed = print(JsonLine::line(path, result));
            else if (result.ok())
                printed = print(forOut(CsvFormat::line(path, result.value(), 1.0)));
            if (printed && options.writeTags && result.ok())
                writeTags(path, result.value());
        });
        return printed;
    };
    const int jobs = options.jobs > 0 ? options.jobs : CliOptions::defaultJobs(console.cores);
    OrderedRun::run(files, jobs, options.writeTags ? analyseNoting : analyse, hooks);
    progress.finish();

    const bool delivered = printed && close();
    return anyFailed || !delivered ? ExitStatus::someFailed : ExitStatus::allAnalysed;
}

} // namespace CliCommand

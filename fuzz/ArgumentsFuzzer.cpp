// libFuzzer target: command lines, each argument a run of bytes up to a NUL,
// as the system hands them over. The first byte picks the reader: even,
// zovra-cli's options; odd, the window's launch arguments (what a file manager
// passes). Besides the sanitizers' own checks it stops when a reader loses or
// makes up a path:
// - zovra-cli: a run that parses keeps the options' promises (jobs, tempo
//   range, the options that need another), every name after "--" is a path,
//   as it was and in order, and a refusal prints no control character;
// - the window: every path is absolute and clean, each argument gives its own
//   path or none, a local one the path it names byte for byte, and a file:
//   URL made from a path's bytes gives that path back.

#include "app/instance/LaunchArguments.h"
#include "cli/CliOptions.h"
#include "cli/TerminalText.h"
#include "files/LocalPath.h"
#include "fuzz/FuzzInputFile.h"

#include <QDir>
#include <QUrl>

#include <cmath>
#include <cstdint>
#include <variant>

namespace {

using FuzzInputFile::check;

QStringList argumentsOf(const QByteArray& bytes)
{
    QStringList arguments;
    if (bytes.isEmpty())
        return arguments;
    for (const QByteArray& argument : bytes.split('\0'))
        arguments << LocalPath::fromBytes(argument);
    return arguments;
}

void checkRun(const CliOptions::Run& run)
{
    check(run.jobs >= 0 && run.jobs <= 256, "jobs within 0...256");
    if (run.bpmRange)
        check(std::isfinite(run.bpmRange->low) && std::isfinite(run.bpmRange->high) && run.bpmRange->low > 0
                  && run.bpmRange->high > run.bpmRange->low,
              "a tempo range is two finite tempos, the lower first");
    check(!run.paths.isEmpty() || !run.filesFrom.isEmpty(), "a run has something to analyse");
    check(!run.nullSeparated || !run.filesFrom.isEmpty(), "--null only with --files-from");
    check(!run.noHeader || run.format == CliOptions::Format::csv, "--no-header only with CSV");
    check(run.writeTags || (!run.dryRun && !run.overwrite), "--dry-run and --overwrite only with --write-tags");
}

void checkCli(const QByteArray& bytes)
{
    // Options, then after a 0x01 byte the names to give after "--".
    const qsizetype cut = bytes.indexOf('\x01');
    const QStringList options = argumentsOf(cut < 0 ? bytes : bytes.first(cut));
    const QStringList names = cut < 0 ? QStringList() : argumentsOf(bytes.sliced(cut + 1));

    const CliOptions::Parsed parsed = CliOptions::parse(options);
    if (const auto* run = std::get_if<CliOptions::Run>(&parsed))
        checkRun(*run);
    if (const auto* error = std::get_if<CliOptions::UsageError>(&parsed)) {
        check(!error->message.isEmpty(), "a refusal says why");
        // Neither C0 nor C1 controls nor DEL, the bytes a terminal acts on.
        const QString printed = QString::fromUtf8(TerminalText::escaped(error->message));
        for (const QChar c : printed)
            check(c.unicode() >= 0x20 && (c.unicode() < 0x7f || c.unicode() > 0x9f),
                  "a refusal prints no control character");
    }
    if (names.isEmpty())
        return;

    // Whatever the options are, once "--" and a name after them make a run,
    // "--" and any other names do, with all of them as paths.
    const QStringList dash{QStringLiteral("--")};
    const QString marker = QStringLiteral("/marker");
    const auto withMarker = CliOptions::parse(options + dash + QStringList{marker});
    const auto* before = std::get_if<CliOptions::Run>(&withMarker);
    // (An option that takes a value takes "--" too, as getopt does: a list
    // named "--".)
    if (!before || before->paths.isEmpty() || before->paths.back() != marker || before->filesFrom == dash.first())
        return;
    const auto withNames = CliOptions::parse(options + dash + names);
    const auto* after = std::get_if<CliOptions::Run>(&withNames);
    check(after != nullptr, "names after -- never make a refusal");
    checkRun(*after);
    check(after->paths == before->paths.first(before->paths.size() - 1) + names,
          "every name after -- is a path, as it was and in order");
}

bool isCleanAbsolute(const QString& path)
{
    return path.startsWith(u'/') && QDir::cleanPath(path) == path;
}

void checkLaunch(const QByteArray& bytes)
{
    const QString folder = QStringLiteral("/home/dj");
    const QStringList arguments = argumentsOf(bytes);
    const QStringList paths = LaunchArguments::paths(arguments, folder);
    QStringList oneByOne;
    for (const QString& argument : arguments) {
        const QStringList own = LaunchArguments::paths({argument}, folder);
        check(own.size() <= 1, "an argument gives one path or none");
        oneByOne += own;
        // A plain name, not a URL: the path it names, bytes kept.
        if (!argument.isEmpty() && !argument.contains(QLatin1String("://"))
            && !argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QString expected = LocalPath::clean(argument.startsWith(u'/') ? argument : folder + u'/' + argument);
            check(own == QStringList{expected}, "a local argument gives the path it names");
        }
    }
    check(paths == oneByOne, "each argument's path, in order");
    for (const QString& path : paths)
        check(isCleanAbsolute(path), "every path is absolute and clean");

    // A file manager's URL for a file of this name gives the name back.
    QByteArray name = bytes;
    name.replace('\0', "");
    const QString path = LocalPath::clean(u'/' + LocalPath::fromBytes(name));
    const QUrl url = LocalPath::toUrl(path);
    check(url.isValid(), "a path's URL is valid");
    check(LaunchArguments::paths({QString::fromLatin1(url.toEncoded())}, folder) == QStringList{path},
          "a file: URL gives back the path it was made of");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1)
        checkLaunch(bytes);
    else
        checkCli(bytes);
    return 0;
}

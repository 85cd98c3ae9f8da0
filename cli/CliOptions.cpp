#include "cli/CliOptions.h"

#include <algorithm>
#include <optional>

namespace CliOptions {

namespace {

// More workers than this only queue for the same cores and memory.
constexpr int maxJobs = 256;

std::variant<int, UsageError> parseJobs(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > maxJobs)
        return UsageError{QStringLiteral("--jobs needs a whole number from 1 to %1, not '%2'")
                              .arg(maxJobs)
                              .arg(text)};
    return n;
}

// LOW-HIGH, two tempos with the lower first ("85-175", "160-200").
std::variant<BpmRange, UsageError> parseBpmRange(const QString& text)
{
    const QStringList ends = text.split(QLatin1Char('-'));
    bool lowOk = false;
    bool highOk = false;
    const double low = ends.size() == 2 ? ends[0].toDouble(&lowOk) : 0;
    const double high = ends.size() == 2 ? ends[1].toDouble(&highOk) : 0;
    if (!lowOk || !highOk || !(low > 0) || !(high > low))
        return UsageError{
            QStringLiteral("--bpm-range needs LOW-HIGH, two tempos with the lower first (85-175), not '%1'").arg(text)};
    return BpmRange{low, high};
}

std::optional<TagValues::KeyFormat> parseKeyFormat(const QString& text)
{
    if (text == QLatin1String("standard"))
        return TagValues::KeyFormat::standard;
    if (text == QLatin1String("wheel"))
        return TagValues::KeyFormat::wheel;
    if (text == QLatin1String("both"))
        return TagValues::KeyFormat::both;
    return std::nullopt;
}

} // namespace

Parsed parse(const QStringList& arguments)
{
    Run run;
    bool formatGiven = false;
    bool optionsEnded = false;
    bool keyFormatGiven = false;

    auto setFormat = [&](Format f, const QString& option) -> std::optional<UsageError> {
        if (formatGiven && run.format != f)
            return UsageError{QStringLiteral("%1 cannot be combined with %2")
                                  .arg(option, f == Format::csv ? "--json" : "--csv")};
        run.format = f;
        formatGiven = true;
        return std::nullopt;
    };

    // The value of "--option=VALUE" or "--option VALUE"; nothing when it is missing.
    const auto valueOf = [&](const QString& arg, qsizetype& i) -> std::optional<QString> {
        if (const qsizetype equals = arg.indexOf(QLatin1Char('=')); equals >= 0)
            return arg.mid(equals + 1);
        if (i + 1 < arguments.size())
            return arguments[++i];
        return std::nullopt;
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            run.paths.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            return ShowHelp{};
        } else if (arg == QLatin1String("--version")) {
            return ShowVersion{};
        } else if (arg == QLatin1String("--csv") || arg == QLatin1String("--json")) {
            if (auto error = setFormat(arg == QLatin1String("--csv") ? Format::csv : Format::json, arg))
                return *error;
        } else if (arg == QLatin1String("--quiet") || arg == QLatin1String("-q")) {
            run.quiet = true;
        } else if (arg == QLatin1String("--jobs") || arg == QLatin1String("-j")) {
            if (i + 1 >= arguments.size())
                return UsageError{QStringLiteral("%1 needs a number").arg(arg)};
            const auto jobs = parseJobs(arguments[++i]);
            if (const auto* error = std::get_if<UsageError>(&jobs))
                return *error;
            run.jobs = std::get<int>(jobs);
        } else if (arg.startsWith(QLatin1String("--jobs="))) {
            const auto jobs = parseJobs(arg.mid(7));
            if (const auto* error = std::get_if<UsageError>(&jobs))
                return *error;
            run.jobs = std::get<int>(jobs);
        } else if (arg == QLatin1String("--write-tags")) {
            run.writeTags = true;
        } else if (arg == QLatin1String("--dry-run")) {
            run.dryRun = true;
        } else if (arg == QLatin1String("--overwrite")) {
            run.overwrite = true;
        } else if (arg == QLatin1String("--bpm-range") || arg.startsWith(QLatin1String("--bpm-range="))) {
            const auto range = parseBpmRange(valueOf(arg, i).value_or(QString()));
            if (const auto* error = std::get_if<UsageError>(&range))
                return *error;
            run.bpmRange = std::get<BpmRange>(range);
        } else if (arg == QLatin1String("--key-format") || arg.startsWith(QLatin1String("--key-format="))) {
            const std::optional<QString> given = valueOf(arg, i);
            if (!given)
                return UsageError{QStringLiteral("--key-format needs standard, wheel or both")};
            const QString& value = *given;
            const auto format = parseKeyFormat(value);
            if (!format)
                return UsageError{QStringLiteral("--key-format needs standard, wheel or both, not '%1'").arg(value)};
            run.keyFormat = *format;
            keyFormatGiven = true;
        } else {
            return UsageError{QStringLiteral("unknown option '%1'").arg(arg)};
        }
    }
    if (run.paths.isEmpty())
        return UsageError{QStringLiteral("no file or folder given")};
    // Both only shape what --write-tags does; alone they would do nothing.
    if (!run.writeTags && (run.dryRun || keyFormatGiven || run.overwrite))
        return UsageError{QStringLiteral("%1 needs --write-tags")
                              .arg(run.dryRun ? "--dry-run" : run.overwrite ? "--overwrite"
                                                                            : "--key-format")};
    return run;
}

QString usageLine()
{
    return QStringLiteral("usage: zovra-cli [--csv | --json] [--jobs N] [--bpm-range LOW-HIGH] [--quiet] [--write-tags [--key-format F] [--dry-run] [--overwrite]] PATH...  "
                          "(--help for more)");
}

// Also the source of the manual page (help2man): "Usage:" becomes its
// synopsis, "Options:" and "Examples:" its sections.
QString helpText()
{
    return QStringLiteral(
        "Usage: zovra-cli [options] PATH...\n"
        "\n"
        "Tells the key and tempo of audio files and prints one result per file.\n"
        "PATH is a file or a folder. Folders are searched all levels deep, hidden\n"
        "files and folders skipped; links to folders inside them are not followed.\n"
        "Files count as audio by their extension: wav wave mp3 m4a aac aif aiff\n"
        "aifc flac caf mp4 alac m4b, in any case. Files are taken in the order\n"
        "given, each folder's files sorted by path as a file manager lists them\n"
        "(Track 2 before Track 10); a file named twice is analysed once.\n"
        "\n"
        "Paths are printed absolute and cleaned. A file that cannot be analysed\n"
        "leaves no CSV line and is named on standard error with its reason:\n"
        "unreadable (not decodable), cannot be opened and the system's reason\n"
        "(Permission denied), or too short (1.5 s of audio or less).\n"
        "So is, with the system's reason, a path that does not exist or cannot\n"
        "be read, and anything a folder walk leaves out for a reason other than\n"
        "its name (a folder it cannot read, a path too long, a dangling link or\n"
        "a pipe under an audio name).\n"
        "Names on standard error show control characters, backslashes and bytes\n"
        "that are not UTF-8 escaped (\\n, \\x1b, \\\\). The results are UTF-8 text:\n"
        "they keep control characters and backslashes as they are, and show a\n"
        "byte that is not UTF-8 (an old Latin-1 name) as U+FFFD, as the window's\n"
        "CSV export does. For the exact bytes, to open such a file, use --json's url.\n"
        "A progress line is shown on standard error when it is a terminal, and\n"
        "at the end a summary (\"158 analysed, 3 failed, 2 not audio\"; not audio\n"
        "counts the files named, not those a folder walk passes over).\n"
        "\n"
        "Options:\n"
        "  --csv          CSV on standard output (the default): the header\n"
        "                 File,Key,Wheel,BPM,Alt Key,Length,Path, then one line per\n"
        "                 analysed file; File (the name) and Path as text, always\n"
        "                 in double quotes.\n"
        "  --json         one JSON object per line and per path, so that every\n"
        "                 file's fate is told:\n"
        "                   path (as text), url (the path as a file: URL with every\n"
        "                   byte kept: percent-decoding what follows file:// gives\n"
        "                   the exact name, %E9 for a Latin-1 e-acute),\n"
        "                   state, and when \"done\":\n"
        "                   pitchClass (0-11, 0 = C), isMinor, keyStrength (0-1),\n"
        "                   altPitchClass, altIsMinor, bpm (unrounded, 0 = none found),\n"
        "                   bpmDetected (with --bpm-range),\n"
        "                   duration (seconds), key, altKey, wheel, bpmText, lengthText;\n"
        "                   when \"failed\" in its analysis: reason (\"unreadable\" or\n"
        "                   \"tooShort\"), and detail (the system's reason) when it\n"
        "                   could not be opened; for a path that gives no result,\n"
        "                   first: state \"missing\" (a path named that does not\n"
        "                   exist), \"skipped\" (reason \"not audio\" for a file\n"
        "                   named, or \"already tagged\" with --write-tags) or\n"
        "                   \"failed\" (a folder or file a walk could not read, the\n"
        "                   reason the system's: \"Permission denied\").\n"
        "  --bpm-range LOW-HIGH\n"
        "                 double or halve each tempo until it lies from LOW to HIGH,\n"
        "                 where it can (a range narrower than an octave may hold\n"
        "                 neither): 85-175 suits most dance music, 160-200 drum &\n"
        "                 bass. The CSV, the JSON and the tags then show that tempo;\n"
        "                 JSON's bpmDetected keeps the tempo as found.\n"
        "  -j, --jobs N   analyse N files at once (default: processor cores - 2,\n"
        "                 at least 2). Results still come out in input order.\n"
        "                 The analyses run at nice 10, below normal priority, so\n"
        "                 that a DJ program playing meanwhile keeps the processor.\n"
        "  --write-tags   after each file is analysed, write its key and tempo into\n"
        "                 the file's own tags (see Tags below).\n"
        "  --key-format F with --write-tags, the key as: standard (Am, F#m, Bb; the\n"
        "                 default), wheel (its key-wheel code, 8A), or both (the name\n"
        "                 in the key field and the code in the comment).\n"
        "  --dry-run      with --write-tags: name, per file, the fields that would\n"
        "                 change (old -> new) and write nothing.\n"
        "  --overwrite    with --write-tags: replace a key or tempo a file already\n"
        "                 holds (kept otherwise).\n"
        "  -q, --quiet    no progress line or summary on standard error, and with\n"
        "                 --write-tags only the failures: no line for a file whose\n"
        "                 tags were written, already held the values, were kept or\n"
        "                 skipped, or whose format holds no tags.\n"
        "  -h, --help     show this text.\n"
        "      --version  show the version.\n"
        "  --             end of options; what follows are paths.\n"
        "\n"
        "Tags:\n"
        "  --write-tags puts the key, and the tempo as a whole number (none when no\n"
        "  tempo was found), into the fields DJ programs read, where they are empty:\n"
        "  a key or tempo the file already holds is the user's and is kept (\"kept\n"
        "  TKEY \"2A\" (--overwrite replaces it)\" on standard error); --overwrite\n"
        "  replaces them. A file that already holds both is not analysed at all: it\n"
        "  has no CSV line, its JSON line has state \"skipped\" and reason\n"
        "  \"already tagged\", and standard error names its values, so that a run\n"
        "  over a tagged library costs little more than reading its tags.\n"
        "    MP3, WAV, AIFF, AIFC  ID3v2 TKEY and TBPM; comment: COMM\n"
        "    FLAC                  Vorbis comments INITIALKEY and BPM; comment: COMMENT\n"
        "    M4A, MP4, M4B, ALAC   ----:com.apple.iTunes:initialkey and tmpo;\n"
        "                          comment: \u00a9cmt\n"
        "    AAC (ADTS), CAF       not tagged: the format has no tag block TagLib writes\n"
        "  A file without tonal content (digital silence) gets no key, and a note\n"
        "  says so; its CSV and JSON lines show the analysis as it is.\n"
        "  An ID3v2 tag keeps its version (2.3 or 2.4); a new one is 2.3. With\n"
        "  --key-format both, the comment takes the wheel code only beside a key\n"
        "  that is written, and only when it is empty or holds nothing but a wheel\n"
        "  code; a comment with other text is\n"
        "  kept and a note says so. Every other tag, picture and frame stays.\n"
        "  Each file is changed through a copy beside it: the copy is edited, read\n"
        "  back (values present, audio bytes identical to the original's), written\n"
        "  through to the disk, given the original's permissions, owner, group and\n"
        "  extended attributes, and renamed over the original; its modification\n"
        "  time becomes the time of the write, so that DJ programs and backups see\n"
        "  the change. Interrupted (SIGINT, SIGTERM, SIGHUP), the run removes the\n"
        "  copy it was making; a copy a killed run left (.NAME.zovra-XXXXXX.tmp) is\n"
        "  removed by the next run writing into its folder, once a minute old and\n"
        "  open nowhere, and named.\n"
        "  the change. A link is followed and stays a link. A file whose tags\n"
        "  already hold the values is not touched. A file that is read-only, has\n"
        "  other hard links, changed while it was analysed, or that TagLib cannot\n"
        "  read as the format its name says is left alone and named on standard\n"
        "  error with the reason, as is any write that fails (a full disk, a share\n"
        "  failing at close or fsync), which leaves the file as it was.\n"
        "  Each written file is named on standard error with its changes.\n"
        "\n"
        "Exit status:\n"
        "  0  every file was analysed or, with --write-tags, already tagged; and\n"
        "     with --write-tags its tags are written, already hold the values, or\n"
        "     its format holds no tags (named \"not tagged\", not a failure)\n"
        "  1  a file failed, a path named is missing, a path or folder could not be\n"
        "     read, or with --write-tags a file was left alone\n"
        "  2  bad usage\n"
        "  3  standard output could not be written or closed, so the results are\n"
        "     not all there: a full disk, a reader that went away (a closed pipe),\n"
        "     a file system that reports the loss only at close. The run stops at\n"
        "     the first write that fails, with \"zovra-cli: standard output: \" and\n"
        "     the reason on standard error.\n"
        "\n"
        "Examples:\n"
        "  $ zovra-cli ~/Music/Set > set.csv\n"
        "  $ zovra-cli --json --jobs 4 ~/Music/Set/Intro.flac\n"
        "  $ zovra-cli --write-tags --key-format both --dry-run ~/Music/Set\n");
}

QString versionText()
{
    return QStringLiteral("zovra-cli " ZOVRA_VERSION "\n");
}

} // namespace CliOptions

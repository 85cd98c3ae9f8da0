/*
 * Turns the arguments of zovra-cli into one of four outcomes: a filled-in Run, a request for the
 * help or the version, or a usage error with its one-line message. parse() lets QCommandLineParser
 * split the words, then checks in a fixed order: help and version, words the parser refused,
 * values through their own small parsers, and last the combinations of options. It returns at the
 * first problem, so the user sees one message at a time. Nothing here prints, opens a path or
 * keeps state between calls; the texts are returned as strings. The table in AudioFormats supplies
 * the help's lists of extensions and tags.
 */
#include "cli/CliOptions.h"

#include "files/AudioFormats.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace CliOptions {

namespace {

// More workers than this only queue for the same cores and memory.
constexpr int maxJobs = 256;

// Gives back the number, or the complete message for a bad one, so that parse() can return the
// error as it is. The lowest accepted value is 1 because Run::jobs uses 0 for the default width:
// "--jobs 0" is refused, not read as a request for the default.
std::variant<int, UsageError> parseJobs(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    // toInt() clears ok for empty text ("--jobs="), for "4.5" and "4x", and for numbers too large
    // for an int. The range test does the rest: 256 passes, 257 does not.
    if (!ok || n < 1 || n > maxJobs)
        return UsageError{QStringLiteral("--jobs needs a whole number from 1 to %1, not '%2'")
                              .arg(maxJobs)
                              .arg(text)};
    return n;
}

// Matches exactly, case included: "Wheel" gives nullopt, and parse() then words the error with the
// text as typed. A new format needs a case here, and a mention in the help and in the two messages
// that list the choices, in missingValue() and parse().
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

// "LOW-HIGH", two finite numbers with a point for decimals, whatever the locale.
std::optional<BpmRange> parseBpmRange(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return std::nullopt;
    bool lowOk = false;
    bool highOk = false;
    const double low = parts[0].toDouble(&lowOk);
    const double high = parts[1].toDouble(&highOk);
    if (!lowOk || !highOk || !std::isfinite(low) || !std::isfinite(high) || !(low > 0) || !(high > low))
        return std::nullopt;
    return BpmRange{low, high};
}

// The options, each with its value's name if it takes one. The help text
// below describes them; help2man and the shell completions follow it.
struct Options {
    // An option with two names answers to either, and isSet() and values() cover both spellings,
    // so parse() need not care which one was typed.
    QCommandLineOption help{{"h", "help"}};
    QCommandLineOption version{"version"};
    QCommandLineOption csv{"csv"};
    QCommandLineOption json{"json"};
    // The empty second argument is the description, left unset because helpText() supplies the
    // wording. The third, the value's name, is what makes the parser expect a value; without it
    // "-j4" would be read as two flags, j and 4.
    QCommandLineOption jobs{{"j", "jobs"}, {}, "N"};
    QCommandLineOption quiet{{"q", "quiet"}};
    QCommandLineOption writeTags{"write-tags"};
    QCommandLineOption keyFormat{"key-format", {}, "F"};
    QCommandLineOption dryRun{"dry-run"};
    QCommandLineOption overwrite{"overwrite"};
    QCommandLineOption bpmRange{"bpm-range", {}, "LOW-HIGH"};
    QCommandLineOption filesFrom{"files-from", {}, "FILE"};
    QCommandLineOption nullSeparated{{"0", "null"}};
    QCommandLineOption noHeader{"no-header"};
    QCommandLineOption followLinks{{"L", "follow-links"}};

    // The parser knows only what is in this list: an option declared above but left out here would
    // be refused as unknown. A new one that takes a value also needs its own message in
    // missingValue(), whose last line speaks of a number.
    QList<QCommandLineOption> list() const
    {
        return {help, version, csv, json, jobs, quiet, writeTags, keyFormat,
                dryRun, overwrite, bpmRange, filesFrom, nullSeparated, noHeader, followLinks};
    }
};

// An option as the user would type it: "-j" or "--jobs".
QString spelled(const QString& name)
{
    // The parser reports names without their dashes, so they are put back by length: "j" becomes
    // "-j" and "jobs" becomes "--jobs".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The parser's only other failure: the last argument is an option that needs
// a value ("--jobs", or "-qj" whose last letter is one).
UsageError missingValue(const Options& options, const QString& last)
{
    // "--jobs" loses its two dashes and gives "jobs"; of "-qj" only the last letter is kept, "j",
    // since the letters before it are flags.
    const QString name = last.startsWith(QLatin1String("--")) ? last.mid(2) : last.right(1);
    // names() holds each spelling of an option, so a short form added to one of these later is
    // found without a change here.
    if (options.keyFormat.names().contains(name))
        return UsageError{QStringLiteral("--key-format needs standard, wheel or both")};
    if (options.bpmRange.names().contains(name))
        return UsageError{QStringLiteral("--bpm-range needs LOW-HIGH")};
    if (options.filesFrom.names().contains(name))
        return UsageError{QStringLiteral("--files-from needs a file, or - for standard input")};
    return UsageError{QStringLiteral("%1 needs a number").arg(spelled(name))};
}

// The extensions, grouped by where their tags go, in the table's order:
// "wav,wave,mp3,aif,aiff,aifc" for ID3v2, and so on.
QString tagTable()
{
    using AudioFormats::Tags;
    // The three ID3v2 kinds share one line of the help. Folding them into id3Mpeg makes that the
    // group's key, and fieldsOf() is later asked with this key, so its field names stand for all
    // three.
    const auto group = [](Tags tags) {
        switch (tags) {
        case Tags::id3Mpeg:
        case Tags::id3Wav:
        case Tags::id3Aiff: return Tags::id3Mpeg;
        default: return tags;
        }
    };
    // A vector searched from the front keeps the groups in the order in which they first appear in
    // the table; a std::map would sort them by enum value instead.
    std::vector<std::pair<Tags, QStringList>> groups;
    for (const AudioFormats::Format& format : AudioFormats::all()) {
        // Each format joins the group with its key or opens a new one. An id3Wav format followed
        // by an id3Mpeg one ends up in a single group, because both have the key id3Mpeg, and
        // their extensions are listed in that order.
        const auto it = std::find_if(groups.begin(), groups.end(),
                                     [&](const auto& g) { return g.first == group(format.tags); });
        if (it == groups.end())
            groups.emplace_back(group(format.tags), QStringList{format.extension});
        else
            it->second.append(format.extension);
    }
    QString text;
    for (const auto& [tags, extensions] : groups) {
        const AudioFormats::TagFields fields = AudioFormats::fieldsOf(tags);
        // "    wav,mp3  ID3v2 ...", which help2man makes a tagged paragraph.
        const QString tag = QStringLiteral("    ") + extensions.join(u',') + QStringLiteral("  ");
        // Formats without a tag block get a line as well, with a sentence in place of the field
        // names, so that the user finds their extensions here and learns why nothing is written.
        if (tags == Tags::none)
            text += tag + QStringLiteral("not tagged: the format has no tag block TagLib writes\n");
        else
            text += tag
                    + QStringLiteral("%1 %2 and %3, comment %4\n")
                          .arg(QString::fromUtf8(fields.block), QString::fromUtf8(fields.key),
                               QString::fromUtf8(fields.bpm), QString::fromUtf8(fields.comment));
    }
    // Each line already ends in a line feed, which is why helpText() has "%2" at the start of a
    // line and no line feed after it.
    return text;
}

} // namespace

// A Run that comes back has passed all the checks below: it has at least one path or a non-empty
// filesFrom, jobs is 0 or from 1 to 256, and a tempo range, if there is one, is in order. The
// caller tells the four outcomes apart by the type the variant holds.
Parsed parse(const QStringList& arguments)
{
    const Options options;
    // Used through parse(), not process(): process() prints its own message and ends the program
    // on an error, while here the caller must get a value back.
    QCommandLineParser parser;
    // Makes "-qj4" read as -q and then -j with the value 4. The other mode would take it for one
    // long option named qj4.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Options count wherever they stand, so "Set --json" means the same as "--json Set"; the words
    // after "--" are still paths.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOptions(options.list());
    // The parser skips the program's name.
    const bool parsedAll = parser.parse(QStringList{QStringLiteral("zovra-cli")} + arguments);
    // Help and version win over anything else on the line.
    if (parser.isSet(options.help))
        return ShowHelp{};
    // Tested after help, so "--version --help" shows the help. Both tests come before parsedAll is
    // looked at, because the parser carries on past an option it does not know: "--nosuch --help"
    // shows the help, not an error.
    if (parser.isSet(options.version))
        return ShowVersion{};
    if (!parsedAll) {
        // Only the first unknown option is named. In a bundle the parser reports the single
        // letter, so "-qx" gives "unknown option '-x'".
        if (!parser.unknownOptionNames().isEmpty())
            return UsageError{QStringLiteral("unknown option '%1'").arg(spelled(parser.unknownOptionNames().front()))};
        // back() on an empty list is undefined, hence the test for one.
        return missingValue(options, arguments.isEmpty() ? QString() : arguments.back());
    }

    // Starts from the defaults in Run. Options with a value change their field only when given, so
    // without them jobs stays 0 and keyFormat stays standard.
    Run run;
    // The later of --csv and --json names the conflict.
    const QStringList found = parser.optionNames();
    if (parser.isSet(options.csv) && parser.isSet(options.json)) {
        // optionNames() lists the options in the order typed, repeats included. For "--json --csv"
        // json is at 0 and csv at 1, so the message begins with --csv. Comparing with literal
        // names works because neither option has a second spelling.
        const bool jsonLast = found.lastIndexOf(QStringLiteral("json")) > found.lastIndexOf(QStringLiteral("csv"));
        return UsageError{jsonLast ? QStringLiteral("--json cannot be combined with --csv")
                                   : QStringLiteral("--csv cannot be combined with --json")};
    }
    // Both at once were refused above, so one test is enough, and with neither given the result is
    // CSV.
    run.format = parser.isSet(options.json) ? Format::json : Format::csv;
    // A repeated option's last value counts, as with most tools.
    if (parser.isSet(options.jobs)) {
        // back() relies on the isSet() test: for an option that was not given the list would be
        // empty. "-j2 -j8" gives 8, and in "-jx -j8" the bad first value is never looked at.
        const auto jobs = parseJobs(parser.values(options.jobs).back());
        // The message is passed on unchanged. After this test only the int is left in the variant,
        // so std::get cannot throw.
        if (const auto* error = std::get_if<UsageError>(&jobs))
            return *error;
        run.jobs = std::get<int>(jobs);
    }
    // The flags are copied without judging them; whether they fit together is checked further
    // down, once writeTags, format and filesFrom are all known.
    run.quiet = parser.isSet(options.quiet);
    run.writeTags = parser.isSet(options.writeTags);
    run.dryRun = parser.isSet(options.dryRun);
    run.overwrite = parser.isSet(options.overwrite);
    if (parser.isSet(options.keyFormat)) {
        const QString value = parser.values(options.keyFormat).back();
        const auto format = parseKeyFormat(value);
        if (!format)
            return UsageError{QStringLiteral("--key-format needs standard, wheel or both, not '%1'").arg(value)};
        run.keyFormat = *format;
    }
    if (parser.isSet(options.bpmRange)) {
        const QString value = parser.values(options.bpmRange).back();
        // A range that does not parse leaves the optional empty, just as if --bpm-range had not
        // been given. It must be refused right here, since later code could not tell the two apart
        // and would run without the range.
        run.bpmRange = parseBpmRange(value);
        if (!run.bpmRange)
            return UsageError{
                QStringLiteral("--bpm-range needs LOW-HIGH, two tempos with the lower first (85-175), not '%1'")
                    .arg(value)};
    }
    // Kept as typed: "-" is not interpreted here, and an empty value is caught below.
    if (parser.isSet(options.filesFrom))
        run.filesFrom = parser.values(options.filesFrom).back();
    run.nullSeparated = parser.isSet(options.nullSeparated);
    run.noHeader = parser.isSet(options.noHeader);
    run.followLinks = parser.isSet(options.followLinks);
    // What was neither an option nor an option's value, in the order typed and with repeats kept.
    // The parser counts a lone "-" among these as well.
    run.paths = parser.positionalArguments();

    // Asks whether --files-from was given, not whether its value is empty, so that "--files-from="
    // without any path gets the more exact message of the next check.
    if (run.paths.isEmpty() && !parser.isSet(options.filesFrom))
        return UsageError{QStringLiteral("no file or folder given")};
    // Reached with "--files-from=" or an empty argument after the option. From here on an empty
    // filesFrom means that the option was not given, which the --null check below relies on.
    if (run.filesFrom.isEmpty() && parser.isSet(options.filesFrom))
        return UsageError{QStringLiteral("--files-from needs a file, or - for standard input")};
    // Each of these only shapes what another option does; alone it would do nothing.
    if (!run.writeTags) {
        // The first match wins: "--dry-run --overwrite Set" complains about --dry-run alone.
        if (run.dryRun)
            return UsageError{QStringLiteral("--dry-run needs --write-tags")};
        // Asks the parser and not run.keyFormat, which is standard both by default and after
        // "--key-format standard"; the field could not show that the option was typed.
        if (parser.isSet(options.keyFormat))
            return UsageError{QStringLiteral("--key-format needs --write-tags")};
        if (run.overwrite)
            return UsageError{QStringLiteral("--overwrite needs --write-tags")};
    }
    if (run.nullSeparated && run.filesFrom.isEmpty())
        return UsageError{QStringLiteral("--null needs --files-from")};
    // CSV is the default, so --no-header needs no --csv beside it; only --json makes this test
    // true.
    if (run.noHeader && run.format != Format::csv)
        return UsageError{QStringLiteral("--no-header needs CSV; JSON lines have no header")};
    return run;
}

// Ends without a line feed, unlike helpText() and versionText(), so the caller has to supply it.
// The text is written by hand: a new option has to be added here as well as in Options and the
// help.
QString usageLine()
{
    return QStringLiteral("usage: zovra-cli [--csv [--no-header] | --json] [-j N] [-q] [-L] [--files-from FILE [-0]] [--bpm-range LOW-HIGH] "
                          "[--write-tags [--key-format F] [--dry-run] [--overwrite]] PATH...  (--help for more)");
}

// Also the source of the manual page (help2man): "Usage:" becomes its
// synopsis, "Options:" and "Examples:" its sections.
QString helpText()
{
    // A place marker is a percent sign followed by a digit, so the "%E9" in the --json section
    // stays as it is. Both strings go in through one arg() call, which fills the markers in a
    // single pass; a percent sign inside the inserted text is therefore not taken for another
    // marker. Apart from these two lists the text is fixed and has to be changed by hand together
    // with the behaviour it describes.
    return QStringLiteral(
               "Usage: zovra-cli [options] PATH...\n"
               "\n"
               "Tells the key and tempo of audio files and prints one result per file.\n"
               "PATH is a file or a folder. Folders are searched all levels deep, hidden\n"
               "files and folders skipped; a link to a folder inside them is named on\n"
               "standard error and not followed, unless -L is given.\n"
               "Files count as audio by their extension, in any case:\n"
               "  %1\n"
               "Files are taken in the order given, each folder's files sorted by path as\n"
               "a file manager lists them (Track 2 before Track 10); a file named twice\n"
               "is analysed once.\n"
               "\n"
               "Paths are printed absolute and cleaned. A file that cannot be analysed\n"
               "leaves no CSV line and is named on standard error with its reason:\n"
               "unreadable (not decodable), cannot be opened and the system's reason\n"
               "(Permission denied), or too short (1.5 s of audio or less).\n"
               "So is, with the system's reason, a path that does not exist or cannot\n"
               "be read, and anything a folder walk leaves out for a reason other than\n"
               "its name (a folder it cannot read, a path too long, a dangling link or\n"
               "a pipe under an audio name). A file named that is not audio is named\n"
               "there too; the files a folder walk passes over for their names (a\n"
               "cover.jpg, notes.txt) are not: they are counted in the summary, and\n"
               "listed by --json.\n"
               "Names on standard error show control characters, backslashes and bytes\n"
               "that are not UTF-8 escaped (\\n, \\x1b, \\\\). The results are UTF-8 text:\n"
               "they keep control characters and backslashes as they are (escaped as on\n"
               "standard error when standard output is a terminal; JSON escapes them\n"
               "itself), and show a byte that is not UTF-8 (an old Latin-1 name) as\n"
               "U+FFFD, as the window's CSV export does. For the exact bytes, to open\n"
               "such a file, use --json's url.\n"
               "A progress line is shown on standard error when it is a terminal that\n"
               "can redraw a line (TERM set, and not dumb); Ctrl+C ends it with a line\n"
               "feed before the program stops. On a terminal the run ends with a summary\n"
               "(\"158 analysed, 3 failed, 2 not audio\"; not audio counts the files\n"
               "named and those a folder walk passes over, each file once).\n"
               "\n"
               "Options:\n"
               "  --csv          CSV on standard output (the default): the header\n"
               "                 File,Key,Wheel,BPM,Alt Key,Length,Path, then one line per\n"
               "                 analysed file; File (the name) and Path as text, always\n"
               "                 in double quotes.\n"
               "  --no-header    CSV without its header line, to append to an earlier\n"
               "                 run's file.\n"
               "  --json         one JSON object per line and per path, so that every\n"
               "                 file's fate is told: path (as text), url (the path as a\n"
               "                 file: URL with every byte kept: percent-decoding what\n"
               "                 follows file:// gives the exact name, %E9 for a Latin-1\n"
               "                 e-acute), state, and when \"done\": pitchClass (0-11,\n"
               "                 0 = C), isMinor, keyStrength (0-1), tonality (0-1:\n"
               "                 near 0 for silence and noise), altPitchClass,\n"
               "                 altIsMinor, bpm (unrounded, 0 = none found), bpmDetected\n"
               "                 (with --bpm-range), duration (seconds), key, altKey,\n"
               "                 wheel, bpmText, lengthText; when \"failed\" in its\n"
               "                 analysis: reason (\"unreadable\" or \"tooShort\"), and\n"
               "                 detail (the system's reason) when it could not be\n"
               "                 opened. A path that gives no result comes first with\n"
               "                 its reason: state \"missing\" (a path named that does\n"
               "                 not exist), \"skipped\" (reason \"not audio\" for a file\n"
               "                 named or passed over by a folder walk, once however\n"
               "                 often it is reached, or \"link to a folder, not\n"
               "                 followed\") or \"failed\" (a folder or file a walk\n"
               "                 could not read, the reason the system's: \"Permission\n"
               "                 denied\"). A file already tagged (with --write-tags)\n"
               "                 comes in its place, \"skipped\" with reason \"already\n"
               "                 tagged\".\n"
               "  --bpm-range RANGE  double or halve each tempo until it lies in RANGE,\n"
               "                     LOW-HIGH, where it can (a range narrower than an\n"
               "                     octave may hold neither): 85-175 suits most dance\n"
               "                     music, 160-200 drum & bass. The CSV, the JSON and\n"
               "                     the tags then show that tempo; JSON's bpmDetected\n"
               "                     keeps the tempo as found.\n"
               "  -j, --jobs N   analyse N files at once (default: processor cores - 2,\n"
               "                 at least 2). Results still come out in input order.\n"
               "                 The analyses run at nice 10, below normal priority, so\n"
               "                 that a DJ program playing meanwhile keeps the processor.\n"
               "  --files-from FILE  also analyse the paths listed in FILE (- for\n"
               "                     standard input), one a line, after those on the\n"
               "                     command line; empty lines are skipped.\n"
               "  -0, --null     with --files-from: each path ends in a NUL byte instead,\n"
               "                 as find -print0 writes them (for names with a line feed).\n"
               "  -L, --follow-links  follow links to folders inside the folders\n"
               "                      searched; each folder is searched once, so that a\n"
               "                      link back up the tree ends.\n"
               "  --write-tags   after each file is analysed, write its key and tempo into\n"
               "                 the file's own tags (see Tags below).\n"
               "  --key-format F  with --write-tags, the key as: standard (Am, F#m,\n"
               "                  Bb; the default), wheel (its key-wheel code, 8A), or\n"
               "                  both (the name in the key field and the code in the\n"
               "                  comment).\n"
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
               "Short options may be bundled (-qj4) and take their value attached (-j4);\n"
               "long ones may take theirs after = (--jobs=4).\n"
               "\n"
               "Tags:\n"
               "  With --write-tags, the key and the tempo as a whole number (none when\n"
               "  no tempo was found) go into the fields DJ programs read, where they are\n"
               "  empty:\n"
               "%2"
               "  A key or tempo the file already holds is the user's and is kept (\"kept\n"
               "  TKEY \"2A\" (--overwrite replaces it)\" on standard error); --overwrite\n"
               "  replaces them. A file that already holds both is not analysed at all: it\n"
               "  has no CSV line, its JSON line has state \"skipped\" and reason\n"
               "  \"already tagged\", and standard error names its values, so that a run\n"
               "  over a tagged library costs little more than reading its tags.\n"
               "  A file without tonal content (digital silence, noise) gets no key, and a\n"
               "  note says so; its CSV and JSON lines show the analysis as it is, and\n"
               "  JSON's tonality why: below 0.15 there is no key to write.\n"
               "  An ID3v2 tag keeps its version (2.3 or 2.4); a new one is 2.3. With\n"
               "  --key-format both, the comment takes the wheel code only beside a key\n"
               "  that is written, and only when it is empty or holds nothing but a wheel\n"
               "  code; a comment with other text is kept and a note says so. Every other\n"
               "  tag, picture and frame stays.\n"
               "  Each file is changed through a copy beside it: the copy is edited, read\n"
               "  back (values present, audio bytes identical to the original's), written\n"
               "  through to the disk, given the original's permissions, owner, group and\n"
               "  extended attributes, and renamed over the original; its modification\n"
               "  time becomes the time of the write, so that DJ programs and backups see\n"
               "  the change. Interrupted (SIGINT, SIGTERM, SIGHUP), the run removes the\n"
               "  copy it was making; a copy a killed run left (.NAME.zovra-XXXXXX.tmp) is\n"
               "  removed by the next run writing into its folder, once a minute old and\n"
               "  open nowhere, and named.\n"
               "  A link is followed and stays a link. A file whose tags\n"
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
               "  $ zovra-cli --write-tags --key-format both --dry-run ~/Music/Set\n"
               "  $ find ~/Music -type f -newer set.csv -print0 > new.list\n"
               "  $ zovra-cli -q0 --no-header --files-from new.list >> set.csv\n")
        .arg(AudioFormats::extensions().join(u' '), tagTable());
}

QString versionText()
{
    // ZOVRA_VERSION must be a macro that expands to a quoted string, since it is joined with its
    // neighbours at compile time; a bare number would not compile.
    return QStringLiteral("zovra-cli " ZOVRA_VERSION "\n");
}

} // namespace CliOptions

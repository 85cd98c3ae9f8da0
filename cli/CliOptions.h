#pragma once

#include "cli/TagValues.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The command line of zovra-cli, parsed without side effects.
namespace CliOptions {

enum class Format {
    csv,
    json,
};

// --bpm-range: tempos are doubled or halved into [low, high] where they can
// be; a range narrower than an octave (160-200) may hold neither.
struct BpmRange {
    double low;
    double high;
};

struct Run {
    Format format = Format::csv;
    int jobs = 0; // analyses at once; 0 = the default width
    bool quiet = false;
    QStringList paths;      // as given, in order
    bool writeTags = false; // put key and tempo into each analysed file's tags
    TagValues::KeyFormat keyFormat = TagValues::KeyFormat::standard;
    bool dryRun = false;    // with writeTags: say what would change, write nothing
    bool overwrite = false; // with writeTags: replace values the user set
    std::optional<BpmRange> bpmRange;
    QString filesFrom;          // a file listing paths, "-" for standard input; empty: none
    bool nullSeparated = false; // that list's paths end in NUL, not line feed
    bool noHeader = false;      // CSV without its header line, to append to a file
    bool followLinks = false;   // folder walks follow links to folders
};

struct ShowHelp {};
struct ShowVersion {};

// Why the command line was refused, one line without the program name.
struct UsageError {
    QString message;
};

using Parsed = std::variant<Run, ShowHelp, ShowVersion, UsageError>;

// `arguments` without the program name. Options and paths may be mixed;
// short options may be bundled (-qj4) and take their value attached (-j4),
// long ones after '=' (--jobs=4); after "--" everything is a path.
Parsed parse(const QStringList& arguments);

// The one-line reminder printed after a usage error.
QString usageLine();

QString helpText();

QString versionText();

} // namespace CliOptions

/*
 * Checks how a list of arguments becomes one of four outcomes: CliOptions::parse returns a variant
 * holding a Run, a ShowHelp, a ShowVersion or a UsageError. The larger tests are tables of
 * argument lists beside the fields or message text expected from them, walked by one loop, so a
 * new spelling usually needs only a new row. The lists hold just what follows the program name.
 * Accepted and refused input are covered apart, so a change to a rule usually touches a row in the
 * last test as well as one above it.
 */
#include "cli/CliOptions.h"

#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

using CliOptions::Format;

TEST(CliOptions, RunsParse)
{
    struct Case {
        QStringList args;
        Format format;
        // 0 is what a Run holds when no job count was given. It cannot be confused with a typed
        // value, since "--jobs 0" is refused as bad usage.
        int jobs;
        bool quiet;
        QStringList paths;
    };
    // Repeats are allowed where they don't conflict: "--csv" twice is still CSV, and of "--jobs=2
    // --jobs 5" the last wins, giving 5. In a bundle, j takes the rest as its number, so "-qj4" is
    // quiet with 4 jobs, while "-qj" followed by "7" takes its number from the next argument.
    const Case cases[] = {
        {{"a.mp3"}, Format::csv, 0, false, {"a.mp3"}},
        {{"--json", "a", "b"}, Format::json, 0, false, {"a", "b"}},
        {{"a", "--csv", "b", "--csv"}, Format::csv, 0, false, {"a", "b"}},
        {{"--jobs", "3", "a"}, Format::csv, 3, false, {"a"}},
        {{"-j", "1", "a"}, Format::csv, 1, false, {"a"}},
        {{"--jobs=12", "-q", "a"}, Format::csv, 12, true, {"a"}},
        {{"--quiet", "a", "--json"}, Format::json, 0, true, {"a"}},
        // bundled and attached short options, long ones with '='
        {{"-qj4", "a"}, Format::csv, 4, true, {"a"}},
        {{"-j4", "a"}, Format::csv, 4, false, {"a"}},
        {{"-qj", "7", "a"}, Format::csv, 7, true, {"a"}},
        {{"a", "--jobs=2", "--jobs", "5"}, Format::csv, 5, false, {"a"}},
        // after "--" and for a lone "-", everything is a path
        {{"--", "--json", "-q"}, Format::csv, 0, false, {"--json", "-q"}},
        {{"-"}, Format::csv, 0, false, {"-"}},
        {{"a,b \"c\".wav"}, Format::csv, 0, false, {"a,b \"c\".wav"}},
    };
    for (const Case& c : cases) {
        const auto parsed = CliOptions::parse(c.args);
        // The pointer points into parsed, so parsed has to stay a named local for as long as run
        // is used. It is null when the arguments gave another outcome than a Run.
        const auto* run = std::get_if<CliOptions::Run>(&parsed);
        // ASSERT leaves the whole test, which keeps the lines below from reading through a null
        // pointer; rows after a failing one are then not tried.
        ASSERT_NE(run, nullptr) << c.args.join(' ').toStdString();
        EXPECT_EQ(run->format, c.format) << c.args.join(' ').toStdString();
        EXPECT_EQ(run->jobs, c.jobs) << c.args.join(' ').toStdString();
        EXPECT_EQ(run->quiet, c.quiet) << c.args.join(' ').toStdString();
        EXPECT_EQ(run->paths, c.paths) << c.args.join(' ').toStdString();
    }
}

TEST(CliOptions, TagWritingOptionsParse)
{
    using TagValues::KeyFormat;
    struct Case {
        QStringList args;
        bool writeTags;
        KeyFormat keyFormat;
        bool dryRun;
        bool overwrite = false;
    };
    // "--key-format" and "--dry-run" are refused without "--write-tags", yet here they may stand
    // before it, so that need can only be judged once the whole list is read. In the row with
    // "--", the "--dry-run" after it is a path, hence dryRun stays false.
    const Case cases[] = {
        {{"a"}, false, KeyFormat::standard, false},
        {{"--write-tags", "a"}, true, KeyFormat::standard, false},
        {{"a", "--write-tags", "--key-format", "wheel"}, true, KeyFormat::wheel, false},
        {{"--key-format=both", "--dry-run", "a", "--write-tags"}, true, KeyFormat::both, true},
        {{"--write-tags", "--key-format", "standard", "--", "--dry-run"}, true, KeyFormat::standard, false},
        {{"--overwrite", "--write-tags", "a"}, true, KeyFormat::standard, false, true},
    };
    for (const Case& c : cases) {
        // Adds the row's arguments to any failure in this pass of the loop, so the checks below
        // need no message of their own.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const auto parsed = CliOptions::parse(c.args);
        const auto* run = std::get_if<CliOptions::Run>(&parsed);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->writeTags, c.writeTags);
        EXPECT_EQ(run->keyFormat, c.keyFormat);
        EXPECT_EQ(run->dryRun, c.dryRun);
        EXPECT_EQ(run->overwrite, c.overwrite);
    }
}

TEST(CliOptions, BpmRangeParsesLowThenHigh)
{
    // The range is optional and stays empty unless asked for; there is no default range to compare
    // with.
    EXPECT_FALSE(std::get<CliOptions::Run>(CliOptions::parse({"a"})).bpmRange);
    for (const QStringList& args : {QStringList{"--bpm-range", "85-175", "a"}, QStringList{"a", "--bpm-range=85-175"}}) {
        // std::get throws if the arguments were refused, which fails the test. The range is taken
        // out by value because the parsed variant is a temporary that is gone after this
        // statement.
        const auto range = std::get<CliOptions::Run>(CliOptions::parse(args)).bpmRange;
        ASSERT_TRUE(range) << args.join(' ').toStdString();
        EXPECT_EQ(range->low, 85);
        EXPECT_EQ(range->high, 175);
    }
    const auto decimal = std::get<CliOptions::Run>(CliOptions::parse({"--bpm-range", "87.5-175.5", "a"})).bpmRange;
    ASSERT_TRUE(decimal);
    // Exact comparison is sound here: 87.5 has an exact binary form, so no rounding comes in.
    EXPECT_EQ(decimal->low, 87.5);
    // Narrower than an octave, as drum & bass is counted: taken, folded where it can be.
    const auto drumAndBass = std::get<CliOptions::Run>(CliOptions::parse({"--bpm-range", "160-200", "a"})).bpmRange;
    ASSERT_TRUE(drumAndBass);
    EXPECT_EQ(drumAndBass->high, 200);
}

TEST(CliOptions, ListWalkAndOutputOptionsParse)
{
    struct Case {
        QStringList args;
        QString filesFrom;
        bool nullSeparated;
        bool noHeader;
        bool followLinks;
        QStringList paths;
    };
    // With "--files-from" the paths may be empty, where otherwise a run without a path is refused.
    // A lone "-" after it is its value and does not land in paths. "-q0L" sets three flags from
    // one argument, and "-0" may come before the "--files-from" it depends on.
    const Case cases[] = {
        {{"a"}, "", false, false, false, {"a"}},
        {{"--files-from", "-"}, "-", false, false, false, {}},
        {{"-0", "--files-from=list.txt", "a"}, "list.txt", true, false, false, {"a"}},
        {{"--null", "--files-from", "-", "-L"}, "-", true, false, true, {}},
        {{"-q0L", "--files-from", "-"}, "-", true, false, true, {}},
        {{"--no-header", "--follow-links", "a"}, "", false, true, true, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const auto parsed = CliOptions::parse(c.args);
        const auto* run = std::get_if<CliOptions::Run>(&parsed);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->filesFrom, c.filesFrom);
        EXPECT_EQ(run->nullSeparated, c.nullSeparated);
        EXPECT_EQ(run->noHeader, c.noHeader);
        EXPECT_EQ(run->followLinks, c.followLinks);
        EXPECT_EQ(run->paths, c.paths);
    }
}

TEST(CliOptions, OverwriteAndBpmRangeParse)
{
    const auto plain = std::get<CliOptions::Run>(CliOptions::parse({"a"}));
    EXPECT_FALSE(plain.overwrite);
    EXPECT_FALSE(plain.bpmRange.has_value());

    const auto set = std::get<CliOptions::Run>(
        CliOptions::parse({"--write-tags", "--overwrite", "--bpm-range", "70.5-141", "a"}));
    EXPECT_TRUE(set.overwrite);
    ASSERT_TRUE(set.bpmRange.has_value());
    EXPECT_EQ(set.bpmRange->low, 70.5);
    EXPECT_EQ(set.bpmRange->high, 141.0);

    // 200 is more than twice 85, so together with 160-200 and the exact octave 70.5-141 this shows
    // that the width of a range is not restricted to an octave.
    const auto wide = std::get<CliOptions::Run>(CliOptions::parse({"--bpm-range=85-200", "a"}));
    ASSERT_TRUE(wide.bpmRange.has_value());
    EXPECT_EQ(wide.bpmRange->low, 85.0);
    EXPECT_EQ(wide.bpmRange->high, 200.0);
}

TEST(CliOptions, HelpAndVersionWinOverEverythingBeforeThem)
{
    EXPECT_TRUE(std::holds_alternative<CliOptions::ShowHelp>(CliOptions::parse({"--help"})));
    EXPECT_TRUE(std::holds_alternative<CliOptions::ShowHelp>(CliOptions::parse({"a", "-h"})));
    EXPECT_TRUE(std::holds_alternative<CliOptions::ShowVersion>(CliOptions::parse({"--version"})));
    // Only the start is compared, so the test holds whatever version number follows the space.
    EXPECT_TRUE(CliOptions::versionText().startsWith("zovra-cli "));
}

TEST(CliOptions, BadUsageIsRefusedWithItsReason)
{
    struct Case {
        QStringList args;
        // A piece of text the message must contain, matched with case. It is usually the offending
        // option or value, or the option that is lacking.
        const char* mentions;
    };
    // Values are expected in quotes exactly as typed, so the user can find them. For a BPM range
    // the low end must be above zero and strictly below the high end: 0-175, 175-85 and 150-150
    // all fail. Key format names are matched with case, so "Wheel" is refused where "wheel" is
    // taken. From the bundle "-qx" the message names '-x', the letter at fault.
    const Case cases[] = {
        {{}, "no file"},
        {{"--json"}, "no file"},
        {{"--"}, "no file"},
        {{"--frobnicate", "a"}, "--frobnicate"},
        {{"-x", "a"}, "-x"},
        {{"--jobs"}, "--jobs"},
        {{"a", "--jobs", "0"}, "'0'"},
        {{"a", "--jobs", "-2"}, "'-2'"},
        {{"a", "--jobs", "two"}, "'two'"},
        {{"a", "--jobs=1.5"}, "'1.5'"},
        {{"a", "--jobs", "100000"}, "'100000'"},
        {{"a", "--csv", "--json"}, "--json"},
        {{"a", "--json", "--csv"}, "--csv"},
        {{"a", "--dry-run"}, "--write-tags"},
        {{"a", "--key-format", "wheel"}, "--write-tags"},
        {{"a", "--bpm-range", "175-85"}, "'175-85'"},
        {{"a", "--bpm-range", "85"}, "'85'"},
        {{"a", "--bpm-range", "0-175"}, "'0-175'"},
        {{"a", "--bpm-range", "-85-175"}, "'-85-175'"},
        {{"a", "--bpm-range=fast-faster"}, "'fast-faster'"},
        {{"a", "--write-tags", "--key-format"}, "standard, wheel or both"},
        {{"a", "--write-tags", "--key-format", "camelot"}, "'camelot'"},
        {{"a", "--write-tags", "--key-format=Wheel"}, "'Wheel'"},
        {{"a", "-qj"}, "-j needs a number"},
        {{"a", "-j"}, "-j needs a number"},
        {{"a", "-qjx"}, "'x'"},
        {{"a", "--jobs="}, "''"},
        {{"a", "-qx"}, "'-x'"},
        {{"a", "--overwrite"}, "--write-tags"},
        {{"a", "--files-from"}, "--files-from needs a file"},
        {{"--files-from="}, "--files-from needs a file"},
        {{"a", "-0"}, "--files-from"},
        {{"a", "--json", "--no-header"}, "CSV"},
        {{"a", "--bpm-range"}, "LOW-HIGH"},
        {{"a", "--bpm-range", "150-150"}, "'150-150'"}, // an empty range
        {{"a", "--bpm-range", "0-10"}, "'0-10'"},
        {{"a", "--bpm-range", "-70-140"}, "'-70-140'"},
        {{"a", "--bpm-range", "70"}, "'70'"},
        {{"a", "--bpm-range", "70-inf"}, "'70-inf'"},
        {{"a", "--bpm-range", "70,5-141"}, "'70,5-141'"},
    };
    for (const Case& c : cases) {
        const auto parsed = CliOptions::parse(c.args);
        const auto* error = std::get_if<CliOptions::UsageError>(&parsed);
        ASSERT_NE(error, nullptr) << c.args.join(' ').toStdString();
        EXPECT_TRUE(error->message.contains(c.mentions))
            << c.args.join(' ').toStdString() << ": " << error->message.toStdString();
        // Both the message and the usage line must stay on a single line, whatever the arguments
        // were.
        EXPECT_FALSE(error->message.contains('\n'));
    }
    EXPECT_FALSE(CliOptions::usageLine().contains('\n'));
}

} // namespace

#include "cli/CliCommand.h"
#include "files/CsvFormat.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the stand-in analyser finds: every file A minor, C major as runner-up,
// 128 BPM, 3:25; names holding "short" or "broken" fail; files named "grows"
// get longer while they are analysed.
TrackAnalysis aMinor()
{
    TrackAnalysis a;
    // Pitch classes count semitones up from C = 0, so 9 in minor is Am, shown as 8A on the wheel.
    a.key = {9, Mode::minor};
    a.keyStrength = 0.75;
    // Only the pitch class is set: the mode keeps its default, which the expected "C" in the CSV
    // shows to be major.
    a.alt.pitchClass = 0;
    a.bpm = 128.0;
    // In seconds: 205 = 3 * 60 + 25, printed as 3:25.
    a.duration = 205;
    return a;
}

Result<TrackAnalysis> standIn(const QString& path)
{
    // The last path section alone decides the result, so a folder name holding "short" or "broken"
    // changes nothing.
    const QString name = path.section('/', -1);
    // later files finish sooner, so that order depends on the runner
    std::this_thread::sleep_for(std::chrono::milliseconds(name.size() % 7));
    if (name.contains("short"))
        return ZovraError::tooShort;
    if (name.contains("broken"))
        return ZovraError::unreadable;
    // Appending 4 bytes does not fail the analysis: control falls through to the normal result,
    // and it is up to the caller to notice that the file changed. The QFile closes at the end of
    // this block, so the new size is on disk before the result is returned.
    if (name.contains("grows")) { // a download still being written while it is analysed
        QFile f(path);
        if (f.open(QIODevice::Append))
            f.write("more");
    }
    return aMinor();
}

// All that one run leaves behind, collected by runCli so that tests can compare it after the run
// is over.
struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
    // Calls to the analyser, including those whose result was never printed; shows how far a run
    // got before it stopped.
    int analysed = 0;
    int closes = 0; // of standard output
};

// `failingWrite`: from this write to standard output on (0 = the first),
// every write fails as on a full disk. `closeError`: what closing standard
// output gives. `outTerminal`: standard output is a terminal.
Outcome runCli(const QStringList& args, bool terminal = false, int failingWrite = -1, int closeError = 0,
               bool outTerminal = false)
{
    Outcome o;
    std::atomic<int> analysed{0};
    int writes = 0;
    CliCommand::Console console;
    console.out = [&](const QByteArray& b) {
        EXPECT_EQ(o.closes, 0) << "written after the close";
        if (failingWrite >= 0 && writes++ >= failingWrite)
            return ENOSPC;
        o.out += b;
        return 0;
    };
    console.closeOut = [&] {
        ++o.closes;
        return closeError;
    };
    console.err = [&](const QByteArray& b) { o.err += b; };
    console.errIsTerminal = terminal;
    console.outIsTerminal = outTerminal;
    console.cores = 4;
    console.seconds = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    const auto counted = [&](const QString& path) {
        ++analysed;
        return standIn(path);
    };
    o.status = static_cast<int>(CliCommand::run(args, counted, console));
    o.analysed = analysed;
    return o;
}

// GoogleTest builds a new fixture for each test, so a test starts with an empty folder of its own,
// which QTemporaryDir removes afterwards.
class CliCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // empty root path.
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path();
    }

    void make(const QStringList& relatives)
    {
        for (const QString& r : relatives) {
            const QString p = m_root + '/' + r;
            // Opening for writing creates the file but not its parent folders, so "sub/x.wav"
            // needs this first.
            QDir().mkpath(QFileInfo(p).path());
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << p.toStdString();
        }
    }

    QString path(const QString& relative) const { return m_root + '/' + relative; }
    QByteArray root() const { return m_root.toUtf8(); }

    QTemporaryDir m_dir;
    QString m_root;
};

const QStringList oddNames{
    "Track 10.mp3",
    "track 2.mp3",
    "a,b.wav",
    "say \"hi\".flac",
    "new\nline.m4a",
    "Caf\u00e9 \u00d1 \u65e5\u672c.AIFF",
    ".hidden.wav",
    "notes.txt",
    "sub/x.wav",
    ".cache/y.wav",
};

TEST_F(CliCommandTest, CsvOfAFolderWithOddNamesIsByteExact)
{
    make(oddNames);
    const Outcome o = runCli({"--jobs", "3", m_root});
    const QByteArray tail = ",Am,8A,128,C,3:25,\"" + root() + "/";
    const QByteArray expected = "File,Key,Wheel,BPM,Alt Key,Length,Path\n"
                                "\"a,b.wav\""
                                + tail + "a,b.wav\"\n"
                                         "\"Caf\u00e9 \u00d1 \u65e5\u672c.AIFF\""
                                + tail + "Caf\u00e9 \u00d1 \u65e5\u672c.AIFF\"\n"
                                         "\"new\nline.m4a\""
                                + tail + "new\nline.m4a\"\n"
                                         "\"say \"\"hi\"\".flac\""
                                + tail + "say \"\"hi\"\".flac\"\n"
                                         "\"x.wav\""
                                + tail + "sub/x.wav\"\n"
                                         "\"track 2.mp3\""
                                + tail + "track 2.mp3\"\n"
                                         "\"Track 10.mp3\""
                                + tail + "Track 10.mp3\"\n";
    EXPECT_EQ(o.out, expected);
    EXPECT_EQ(o.err, QByteArray());
    EXPECT_EQ(o.status, 0);
}

TEST_F(CliCommandTest, FailedFilesLeaveNoCsvLineAndAreNamedWithTheirReason)
{
    make({"1 good.wav", "2 short.wav", "3 broken.mp3", "4 good.flac"});
    const Outcome o = runCli({m_root});
    EXPECT_EQ(o.out, "File,Key,Wheel,BPM,Alt Key,Length,Path\n"
                     "\"1 good.wav\",Am,8A,128,C,3:25,\""
                         + root() + "/1 good.wav\"\n"
                                    "\"4 good.flac\",Am,8A,128,C,3:25,\""
                         + root() + "/4 good.flac\"\n");
    EXPECT_EQ(o.err, "zovra-cli: " + root() + "/2 short.wav: too short\n"
                                              "zovra-cli: "
                         + root() + "/3 broken.mp3: unreadable\n");
    EXPECT_EQ(o.status, 1);
}

// Standard error shows a hostile name escaped, one message on one line;
// the results keep the name's own bytes.
TEST_F(CliCommandTest, NamesCannotDriveTheTerminalThroughStandardError)
{
    // Real control characters: escape, bell, carriage return and line feed. "broken" makes the
    // analysis fail, which is what brings the name to standard error.
    const QString hostile = "\x1b]0;owned\x07\x1b[2J\rzovra-cli: all fine\n broken.wav";
    // This one succeeds, so its raw escape and tab should reach the CSV unchanged and standard
    // error not at all.
    const QString good = "tab\there\x1b[1m good.wav";
    make({hostile, good});

    const Outcome o = runCli({m_root});
    // The doubled backslashes stand for literal text: carriage return and line feed become \r and
    // \n, other control characters \x and two hex digits. The one real line feed is the one that
    // ends the message.
    EXPECT_EQ(o.err, "zovra-cli: " + root()
                         + "/\\x1b]0;owned\\x07\\x1b[2J\\rzovra-cli: all fine\\n broken.wav: unreadable\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.out.contains("\"" + good.toUtf8() + "\"")) << "the CSV keeps the bytes";

    const Outcome json = runCli({"--json", m_root});
    // JSON does not allow raw control characters inside strings, so here the escapes belong to the
    // format and a parser gives the original bytes back.
    EXPECT_TRUE(json.out.contains("\\u001b]0;owned\\u0007")) << json.out.toStdString();
}

// On a terminal the results' names are escaped as on standard error; in a
// file or a pipe they keep their bytes. JSON escapes the C1 controls too
// (U+009B is CSI where a terminal takes 8-bit controls).
TEST_F(CliCommandTest, NamesCannotDriveTheTerminalThroughStandardOutput)
{
    make({"\x1b[31mred\rback\\.wav", "csi\u009b2J.mp3", "Caf\u00e9.flac", "new\nline.wav"});
    const Outcome piped = runCli({m_root});
    const Outcome shown = runCli({m_root}, false, -1, 0, true);
    EXPECT_TRUE(piped.out.contains("/\x1b[31mred\rback\\.wav\""));
    EXPECT_TRUE(shown.out.contains("/\\x1b[31mred\\rback\\\\.wav\"")) << shown.out.toStdString();
    EXPECT_TRUE(shown.out.contains("/csi\\xc2\\x9b2J.mp3\""));
    EXPECT_TRUE(shown.out.contains("/Caf\u00e9.flac\"")) << "printable text stays as it is";
    EXPECT_FALSE(shown.out.contains('\x1b'));
    EXPECT_FALSE(shown.out.contains('\r'));
    EXPECT_TRUE(shown.out.contains("/new\\nline.wav\""));
    EXPECT_EQ(shown.out.count('\n'), 5) << "the header and four lines, each ended as before";

    const Outcome json = runCli({"--json", m_root}, false, -1, 0, true);
    EXPECT_TRUE(json.out.contains("csi\\u009b2J.mp3")) << json.out.toStdString();
    EXPECT_TRUE(json.out.contains("Caf\u00e9.flac"));
    QStringList parsedPaths;
    for (const QByteArray& line : json.out.split('\n'))
        if (!line.isEmpty())
            parsedPaths << QJsonDocument::fromJson(line).object()["path"].toString();
    EXPECT_TRUE(parsedPaths.contains(path("csi\u009b2J.mp3"))) << "the escape parses back to the name";
}

// --files-from takes its paths after the command line's, one a line or each
// ended by NUL, byte for byte; a list that cannot be read ends the run.
TEST_F(CliCommandTest, PathsFromAListFileInOrder)
{
    make({"a.wav", "b.wav", "new\nline.wav", " spaced .wav", "folder/c.wav", "folder/d.wav"});
    const auto writeList = [&](const QByteArray& bytes) {
        QFile list(path("list"));
        EXPECT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(bytes);
        return list.fileName();
    };
    const auto named = [](const Outcome& o) {
        QStringList names;
        for (const QByteArray& line : o.out.split('\n').mid(1))
            if (!line.isEmpty())
                names << QString::fromUtf8(line.split(',').first());
        return names;
    };

    const QString lines = writeList((path("folder") + "\n\n" + path(" spaced .wav") + "\n" + path("a.wav")).toUtf8());
    const Outcome byLine = runCli({"--files-from", lines, path("b.wav")});
    EXPECT_EQ(byLine.status, 0) << byLine.err.toStdString();
    EXPECT_EQ(named(byLine), (QStringList{"\"b.wav\"", "\"c.wav\"", "\"d.wav\"", "\" spaced .wav\"", "\"a.wav\""}));

    const QString nulls = writeList((path("new\nline.wav") + '\0' + path("a.wav") + '\0').toUtf8());
    const Outcome byNul = runCli({"-0", "--files-from", nulls});
    EXPECT_EQ(byNul.status, 0) << byNul.err.toStdString();
    EXPECT_EQ(byNul.analysed, 2);
    EXPECT_TRUE(byNul.out.contains("\"new\nline.wav\""));

    // Without -0 the same list would name "line.wav" up to its first NUL.
    const Outcome misread = runCli({"--files-from", nulls});
    EXPECT_EQ(misread.status, 1);
    EXPECT_EQ(misread.analysed, 0);
    EXPECT_EQ(misread.err, "zovra-cli: " + root() + "/list: holds NUL bytes; a list of paths ended by NUL needs -0\n");

    const Outcome missing = runCli({"--files-from", path("no list"), path("a.wav")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "zovra-cli: " + root() + "/no list: No such file or directory\n");
    EXPECT_EQ(missing.analysed, 0);
    EXPECT_TRUE(missing.out.isEmpty()) << "nothing is analysed from half a command";
}

TEST_F(CliCommandTest, NoHeaderLeavesOnlyTheLinesToAppend)
{
    make({"a.wav", "b.wav"});
    const Outcome full = runCli({m_root});
    const Outcome lines = runCli({"--no-header", m_root});
    EXPECT_EQ(lines.status, 0);
    EXPECT_EQ(CsvFormat::header() + lines.out, full.out);
}

// A link to a folder is named and left out, which is no failure; with -L it
// is walked, once however many ways lead there.
TEST_F(CliCommandTest, LinksToFoldersAreNamedOrFollowed)
{
    QTemporaryDir elsewhere;
    QDir().mkpath(elsewhere.filePath("set"));
    QFile(elsewhere.filePath("set/far.wav")).open(QIODevice::WriteOnly);
    make({"near.wav"});
    ASSERT_TRUE(QFile::link(elsewhere.filePath("set"), path("linked")));
    ASSERT_TRUE(QFile::link(m_root, path("loop")));

    const Outcome plain = runCli({m_root});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.analysed, 1);
    EXPECT_EQ(plain.err, "zovra-cli: " + root() + "/linked: link to a folder, not followed (-L follows it)\n"
                             + "zovra-cli: " + root() + "/loop: link to a folder, not followed (-L follows it)\n");

    const Outcome followed = runCli({"-L", m_root});
    EXPECT_EQ(followed.status, 0) << followed.err.toStdString();
    EXPECT_TRUE(followed.err.isEmpty()) << followed.err.toStdString();
    EXPECT_EQ(followed.analysed, 2);
    EXPECT_TRUE(followed.out.contains("\"" + root() + "/linked/far.wav\""));
}

TEST_F(CliCommandTest, JsonParsesBackOneObjectPerFileInInputOrder)
{
    make(oddNames + QStringList{"zz short.wav"});
    const Outcome o = runCli({"--json", "-j", "4", m_root});
    EXPECT_EQ(o.status, 1);

    // what the walk passed over first, the hidden files not at all
    const QStringList expectedPaths{"notes.txt", "a,b.wav", "Caf\u00e9 \u00d1 \u65e5\u672c.AIFF",
                                    "new\nline.m4a", "say \"hi\".flac", "sub/x.wav",
                                    "track 2.mp3", "Track 10.mp3", "zz short.wav"};
    const QList<QByteArray> lines = o.out.split('\n');
    ASSERT_EQ(lines.size(), expectedPaths.size() + 1) << o.out.toStdString();
    EXPECT_TRUE(lines.last().isEmpty()) << "ends with a line feed";
    for (qsizetype i = 0; i < expectedPaths.size(); ++i) {
        QJsonParseError error;
        const QJsonObject obj = QJsonDocument::fromJson(lines[i], &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[i].toStdString();
        EXPECT_EQ(obj.value("path").toString(), path(expectedPaths[i]));
        const bool failed = expectedPaths[i].contains("short");
        const bool notAudio = expectedPaths[i].endsWith(".txt");
        const char* state = failed ? "failed" : (notAudio ? "skipped" : "done");
        EXPECT_EQ(obj.value("state").toString(), state);
        if (notAudio) {
            EXPECT_EQ(obj.value("reason").toString(), "not audio");
        } else if (failed) {
            EXPECT_EQ(obj.value("reason").toString(), "tooShort");
        } else {
            EXPECT_EQ(obj.value("key").toString(), "Am");
            EXPECT_EQ(obj.value("bpm").toDouble(), 128.0);
            EXPECT_EQ(obj.value("keyStrength").toDouble(), 0.75);
        }
    }
}

TEST_F(CliCommandTest, OutputIsTheSameWhateverTheNumberOfJobs)
{
    QStringList many;
    for (int i = 1; i <= 30; ++i)
        many.append(QString("%1%2.wav").arg(QString(i % 9, 'x')).arg(i));
    make(many);
    const Outcome one = runCli({"--json", "--jobs", "1", m_root});
    for (const char* jobs : {"2", "5", "16"}) {
        const Outcome several = runCli({"--json", "--jobs", jobs, m_root});
        EXPECT_EQ(several.out, one.out) << jobs << " jobs";
    }
    // Rules out that the outputs above were equal because they were all empty.
    EXPECT_EQ(one.out.count('\n'), 30);
}

TEST_F(CliCommandTest, PathsArePrintedAbsoluteAndCleanedAndNamedOnce)
{
    make({"m/x.mp3", "m/y.wav"});
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_root));
    // a file, its folder, another spelling of it: each file once, in first-seen order
    const Outcome o = runCli({"m/./y.wav", "m", "./m/../m//x.mp3", m_root + "/m/"});
    QDir::setCurrent(before);
    EXPECT_EQ(o.out, "File,Key,Wheel,BPM,Alt Key,Length,Path\n"
                     "\"y.wav\",Am,8A,128,C,3:25,\""
                         + root() + "/m/y.wav\"\n"
                                    "\"x.mp3\",Am,8A,128,C,3:25,\""
                         + root() + "/m/x.mp3\"\n");
    EXPECT_EQ(o.status, 0);
}

TEST_F(CliCommandTest, ExitStatusTellsSuccessFailureAndBadUsage)
{
    make({"ok.wav", "short.wav", "notes.txt", "walked/ok.wav"});
    // The first argument is the link's target. "nowhere.wav" is never created, so the walk meets
    // an audio name that leads to no file.
    ASSERT_TRUE(QFile::link(path("nowhere.wav"), path("walked/gone.wav")));
    struct Case {
        QStringList args;
        int status;
        const char* errHolds; // "" = standard error stays empty
        bool csvHeaderOut;
    };
    // Status 1 needs just one failed path, even if others succeeded; the remaining files are still
    // processed. Status 2 means that the arguments were refused before any result was printed,
    // hence no CSV header.
    const Case cases[] = {
        {{path("ok.wav")}, 0, "", true},
        {{path("ok.wav"), path("short.wav")}, 1, "short.wav: too short\n", true},
        {{path("missing.wav"), path("ok.wav")}, 1, "missing.wav: No such file or directory\n", true},
        {{path("no folder")}, 1, "no folder: No such file or directory\n", true},
        // left out of a walk for a reason other than its name
        {{path("walked")}, 1, "walked/gone.wav: No such file or directory\n", true},
        // named by the user but not audio: said so, not a failure
        {{path("notes.txt")}, 0, "notes.txt: not an audio file, skipped\n", true},
        {{}, 2, "no file or folder given\nusage: zovra-cli ", false},
        {{"--json"}, 2, "no file or folder given\nusage: zovra-cli ", false},
        {{"--bogus", path("ok.wav")}, 2, "unknown option '--bogus'\nusage: zovra-cli ", false},
        {{"--\x1b[2J", path("ok.wav")}, 2, "unknown option '--\\x1b[2J'\nusage: zovra-cli ", false},
        {{"--jobs", "0", path("ok.wav")}, 2, "'0'\nusage: zovra-cli ", false},
    };
    for (const Case& c : cases) {
        const QString name = c.args.join(' ');
        const Outcome o = runCli(c.args);
        EXPECT_EQ(o.status, c.status) << name.toStdString();
        // An empty text is contained in any text, so the case that expects silence needs an exact
        // comparison.
        if (*c.errHolds == '\0')
            EXPECT_EQ(o.err, QByteArray()) << name.toStdString();
        else
            EXPECT_TRUE(o.err.contains(c.errHolds)) << name.toStdString() << ": " << o.err.toStdString();
        EXPECT_EQ(o.out.startsWith("File,Key,Wheel,BPM,Alt Key,Length,Path\n"), c.csvHeaderOut) << name.toStdString();
        if (c.status == 2) {
            EXPECT_EQ(o.err.count('\n'), 2) << "reason and one usage line";
        }
    }
}

TEST_F(CliCommandTest, FirstFailedWriteEndsTheRunWithItsReasonAndAStatusOfItsOwn)
{
    QStringList many;
    for (int i = 1; i <= 40; ++i)
        many.append(QString("%1.wav").arg(i, 2, 10, QChar('0')));
    make(many);
    struct Case {
        QStringList args;
        int failingWrite;
        const char* outStartsWith;
    };
    const Case cases[] = {
        {{m_root}, 0, ""},                                                   // the CSV header
        {{m_root}, 3, "File,Key,Wheel,BPM,Alt Key,Length,Path\n\"01.wav\""}, // a CSV line
        {{"--json", m_root}, 2, "{\"path\":"},                               // a JSON line
        {{"--help"}, 0, ""},
        {{"--version"}, 0, ""},
    };
    const QByteArray reason = "zovra-cli: standard output: No space left on device\n";
    for (const Case& c : cases) {
        const std::string name = c.args.join(' ').toStdString() + " / write " + std::to_string(c.failingWrite);
        const Outcome o = runCli(c.args, false, c.failingWrite);
        EXPECT_EQ(o.status, 3) << name;
        EXPECT_TRUE(o.out.startsWith(c.outStartsWith)) << name << ": " << o.out.toStdString();
        EXPECT_EQ(o.err, reason) << name;
        EXPECT_LT(o.analysed, 20) << name << ": the run went on";
    }
}

// Every write taken, then the close fails (a file system that reports a lost
// write-back there): the run is a failure with the reason, named once, also
// when a write failed before.
TEST_F(CliCommandTest, FailedCloseOfStandardOutputIsAFailure)
{
    make({"1.wav", "2.wav"});
    struct Case {
        QStringList args;
        int failingWrite;
        const char* reason;
    };
    const Case cases[] = {
        {{m_root}, -1, "Input/output error"},
        {{"--json", m_root}, -1, "Input/output error"},
        {{"--help"}, -1, "Input/output error"},
        {{"--version"}, -1, "Input/output error"},
        {{m_root}, 1, "No space left on device"},
    };
    for (const Case& c : cases) {
        const std::string name = c.args.join(' ').toStdString() + " / write " + std::to_string(c.failingWrite);
        const Outcome o = runCli(c.args, false, c.failingWrite, EIO);
        EXPECT_EQ(o.status, 3) << name;
        EXPECT_EQ(o.err, QByteArray("zovra-cli: standard output: ") + c.reason + '\n') << name;
        if (c.failingWrite < 0) {
            EXPECT_EQ(o.out, runCli(c.args).out) << name << ": everything was written first";
        }
    }
    const Outcome fine = runCli({m_root});
    EXPECT_EQ(fine.status, 0);
    EXPECT_EQ(fine.closes, 1);
    EXPECT_EQ(runCli({"--bogus"}, false, -1, EIO).status, 2) << "bad usage writes nothing to close";
}

TEST_F(CliCommandTest, HelpAndVersionGoToStandardOutput)
{
    const Outcome help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: zovra-cli"));
    // Loose on purpose: the help must cover these options, failure reasons and the exit status,
    // while its wording stays free to change.
    for (const char* mentioned : {"--json", "--jobs", "--quiet", "--version", "tooShort", "unreadable", "Exit status"})
        EXPECT_TRUE(help.out.contains(mentioned)) << mentioned;
    EXPECT_TRUE(help.err.isEmpty());

    const Outcome version = runCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith("zovra-cli ") && version.out.endsWith('\n'));
}

TEST_F(CliCommandTest, ProgressLineOnlyOnATerminalAndNeverWithQuiet)
{
    make({"1.wav", "2 short.wav", "3.wav"});
    const Outcome plain = runCli({m_root}, false);
    const Outcome terminal = runCli({m_root}, true);
    const Outcome quiet = runCli({"--quiet", m_root}, true);

    EXPECT_EQ(terminal.out, plain.out) << "standard output is never touched";
    EXPECT_EQ(quiet.out, plain.out);
    EXPECT_EQ(quiet.err, plain.err) << "only the failure is named";
    EXPECT_FALSE(plain.err.contains('\r'));

    EXPECT_TRUE(terminal.err.contains("\r3/3 files")) << terminal.err.toStdString();
    EXPECT_TRUE(terminal.err.contains("2 short.wav: too short\n"));
    // The line is cleared at the end, and the run summed up.
    EXPECT_TRUE(terminal.err.endsWith("\r\x1b[Kzovra-cli: 2 analysed, 1 failed\n")) << terminal.err.toStdString();
    EXPECT_FALSE(terminal.err.contains("\x1b[?25")) << "the cursor is never hidden, so never left hidden";
}

TEST_F(CliCommandTest, FolderWithoutAudioGivesTheHeaderAlone)
{
    make({"notes.txt", ".hidden.wav"});
    const Outcome csv = runCli({m_root});
    EXPECT_EQ(csv.out, "File,Key,Wheel,BPM,Alt Key,Length,Path\n");
    EXPECT_EQ(csv.status, 0);
    const Outcome json = runCli({"--json", m_root});
    EXPECT_EQ(json.out, "{\"path\":\"" + root() + "/notes.txt\",\"url\":\"file://" + root()
                            + "/notes.txt\",\"state\":\"skipped\",\"reason\":\"not audio\"}\n")
        << "the file passed over told of, the hidden one not";
    EXPECT_EQ(json.status, 0);
}

// Tags are only ever written into the content they were found from: a file
// that changed while it was analysed is named with its reason, as is one that
// is not what its name says, and the run fails.
TEST_F(CliCommandTest, WriteTagsLeavesAloneFilesThatChangedOrAreNotAudio)
{
    make({"grows.mp3", "fake.mp3"});
    const Outcome o = runCli({"--write-tags", "--quiet", m_root});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "zovra-cli: " + root() + "/fake.mp3: left alone: TagLib cannot read it as the format its name says\n"
                                              "zovra-cli: "
                         + root() + "/grows.mp3: left alone: changed since it was analysed\n");
    EXPECT_EQ(QFileInfo(path("grows.mp3")).size(), 4) << "only the stand-in's own append";
    EXPECT_EQ(QDir(m_root).entryList(QDir::Files | QDir::Hidden).size(), 2) << "a copy stayed behind";
}

// The analyses run at nice 10, as the window's do, so that a DJ program
// playing meanwhile keeps the processor; the thread that prints does not.
TEST_F(CliCommandTest, AnalysesRunBelowNormalPriority)
{
    make({"a.wav", "b.wav", "c.wav"});
    const int before = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    std::mutex mutex;
    std::vector<int> seen;
    const auto analyse = [&](const QString& path) {
        const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        const std::lock_guard lock(mutex);
        seen.push_back(nice);
        return standIn(path);
    };
    CliCommand::Console console;
    console.out = [](const QByteArray&) { return 0; };
    console.closeOut = [] { return 0; };
    console.err = [](const QByteArray&) {};
    console.cores = 4;
    console.seconds = [] { return 0.0; };
    EXPECT_EQ(CliCommand::run({"--jobs", "2", m_root}, analyse, console), CliCommand::ExitStatus::allAnalysed);
    ASSERT_EQ(seen.size(), 3u);
    for (const int nice : seen)
        EXPECT_GE(nice, std::max(before, 10));
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), before) << "the main thread was lowered";
}

// A JSON consumer sees every path's fate: each named or found path that
// gives no result has a line of its own, with its state and reason.
TEST_F(CliCommandTest, JsonHasALineForEveryPathThatGivesNoResult)
{
    make({"set/1.wav", "set/2 broken.wav", "notes.txt", "set/cover.jpg", "set/.hidden.txt", "set/sub/readme"});
    ASSERT_EQ(::mkfifo((m_root + "/set/pipe.wav").toUtf8().constData(), 0644), 0);
    ASSERT_EQ(::mkfifo((m_root + "/set/pipe.txt").toUtf8().constData(), 0644), 0);
    // the cover named again after its folder: still one file, one line
    const Outcome o = runCli(
        {"--json", m_root + "/set", m_root + "/notes.txt", m_root + "/gone.mp3", m_root + "/set/./cover.jpg"});
    EXPECT_EQ(o.status, 1);

    std::map<QString, std::pair<QString, QString>> fates; // path -> state, reason
    int lines = 0;
    for (const QByteArray& line : o.out.split('\n'))
        if (!line.isEmpty()) {
            ++lines;
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            fates[object["path"].toString().section('/', -1)] = {object["state"].toString(),
                                                                 object["reason"].toString()};
        }
    const std::map<QString, std::pair<QString, QString>> expected{
        {"1.wav", {"done", ""}},
        {"2 broken.wav", {"failed", "unreadable"}},
        {"pipe.wav", {"failed", "not a regular file"}},
        {"notes.txt", {"skipped", "not audio"}},
        {"gone.mp3", {"missing", "No such file or directory"}},
        // passed over by the walk
        {"cover.jpg", {"skipped", "not audio"}},
        {"pipe.txt", {"skipped", "not audio"}},
        {"readme", {"skipped", "not audio"}},
    };
    EXPECT_EQ(fates, expected);
    EXPECT_EQ(lines, int(expected.size())) << o.out.toStdString();
    // Named, a file not audio is said on standard error; passed over by a
    // walk, only in the results.
    EXPECT_TRUE(o.err.contains("notes.txt: not an audio file, skipped\n")) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains("cover.jpg: not an audio file, skipped\n")) << o.err.toStdString();
    EXPECT_FALSE(o.err.contains("readme")) << o.err.toStdString();
    EXPECT_FALSE(o.err.contains("pipe.txt")) << o.err.toStdString();
}

// On a terminal the run ends with what became of its paths, each counted
// once: the files a walk passed over as "not audio" beside the ones named,
// the hidden ones not at all, and none of them on standard error.
TEST_F(CliCommandTest, SummaryCountsEveryFileLeftOutOnce)
{
    make({"set/1.wav", "set/2 short.wav", "set/cover.jpg", "set/.hidden.txt", "set/.hidden folder/x.txt",
          "set/sub/notes.txt", "set/sub/3.mp3", "named.txt"});
    struct Case {
        QStringList args;
        const char* summary;
    };
    const Case cases[] = {
        {{path("set")}, "2 analysed, 1 failed, 2 not audio"},
        {{"--json", path("set")}, "2 analysed, 1 failed, 2 not audio"},
        {{path("set/sub")}, "1 analysed, 1 not audio"},
        {{path("named.txt")}, "0 analysed, 1 not audio"},
        {{path("set"), path("named.txt")}, "2 analysed, 1 failed, 3 not audio"},
        // reached twice, or named after its walk and walked after being named
        {{path("set"), path("set/sub")}, "2 analysed, 1 failed, 2 not audio"},
        {{path("set/cover.jpg"), path("set"), path("set/cover.jpg")}, "2 analysed, 1 failed, 2 not audio"},
        {{path("set/.hidden.txt")}, "0 analysed, 1 not audio"}, // named, so not hidden from the user
    };
    for (const Case& c : cases) {
        const std::string name = c.args.join(' ').toStdString();
        const Outcome o = runCli(c.args, true);
        EXPECT_TRUE(o.err.endsWith(QByteArray("zovra-cli: ") + c.summary + '\n')) << name << ": " << o.err.toStdString();
        const QByteArray said = o.err.left(o.err.lastIndexOf("zovra-cli: "));
        EXPECT_FALSE(said.contains("notes.txt")) << name << ": " << said.toStdString();
        EXPECT_FALSE(said.contains("x.txt")) << name << ": " << said.toStdString();
    }
}

} // namespace

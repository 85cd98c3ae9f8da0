// Runs the built zovra-cli on small generated audio files: struck chords
// whose key and tempo are plain (A minor and C major at 120 BPM, D minor at
// 160 BPM), under names that test the quoting, the order and the encoding.
#include "tests/support/AudioFixtureFolder.h"
#include "tests/support/FaultyMount.h"
#include "tests/support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include <ctime>

#include <fcntl.h>
#include <linux/capability.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// `prepare` runs in the child just before the program starts, to change
// what it inherits.
Outcome run(const QString& program, const QStringList& args, const std::function<void()>& prepare = {})
{
    QProcess p;
    if (prepare)
        p.setChildProcessModifier(prepare);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120'000)) << program.toStdString() << " did not finish";
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

Outcome runCli(const QStringList& args, const std::function<void()>& prepare = {})
{
    return run(QStringLiteral(ZOVRA_CLI), args, prepare);
}

// A chord struck on every beat and decaying before the next, at 22050 Hz mono.
bool writeBeats(const QString& path, const QStringList& hertz, double beatSeconds, int beats)
{
    const auto number = [](double n) { return QString::number(n).toStdString(); };
    ToolArguments args = ToolArguments("-n -r 22050 -c 1") + std::filesystem::path(path.toStdString()) + "synth"
                         + number(beatSeconds);
    for (const QString& f : hertz)
        args += "sine " + f.toStdString();
    args += "remix - fade q 0.005 " + number(beatSeconds) + " " + number(beatSeconds * 0.9) + " gain -3 repeat "
            + number(beats - 1);
    return runTool("sox", args);
}

// The test folder: each signal once, then copied under the odd names.
class Fixture {
public:
    Fixture()
    {
        const QString base = m_dir.filePath(".signals");
        QDir().mkpath(base);
        m_ok = writeBeats(base + "/am.wav", {"220", "261.63", "329.63"}, 0.5, 16)
               && writeBeats(base + "/am.flac", {"220", "261.63", "329.63"}, 0.5, 16)
               && writeBeats(base + "/c.wav", {"261.63", "329.63", "392"}, 0.5, 16)
               && writeBeats(base + "/c.flac", {"261.63", "329.63", "392"}, 0.5, 16)
               && writeBeats(base + "/dm.wav", {"293.66", "349.23", "440"}, 0.375, 20)
               && writeBeats(base + "/short.wav", {"440"}, 0.5, 2);
        const std::pair<const char*, const char*> copies[] = {
            {"c.wav", "odd/Track 10.wav"},
            {"am.flac", "odd/track 2.flac"},
            {"dm.wav", "odd/say \"hi\", twice.wav"},
            {"am.wav", "odd/new\nline.wav"},
            {"c.flac", "odd/Caf\u00e9 \u00d1 \u65e5\u672c.flac"},
            {"am.wav", "odd/.hidden.wav"},
            {"am.wav", "odd/.hidden folder/inside.wav"},
            {"short.wav", "odd/sub/short.wav"},
        };
        for (const auto& [from, to] : copies) {
            QDir().mkpath(QFileInfo(path(to)).path());
            m_ok = m_ok && QFile::copy(base + '/' + from, path(to));
        }
        // A Latin-1 name, not valid UTF-8: written with its own bytes.
        std::error_code error;
        const std::string latin1 = QFile::encodeName(path("latin1")).toStdString();
        m_ok = m_ok && std::filesystem::create_directory(latin1, error)
               && std::filesystem::copy_file(QFile::encodeName(base + "/c.wav").toStdString(),
                                             latin1 + "/caf\xe9.wav", error);
        QFile broken(path("odd/sub/broken.MP3"));
        m_ok = m_ok && broken.open(QIODevice::WriteOnly) && broken.write("not audio at all\n") > 0;
        QFile notes(path("odd/notes.txt"));
        m_ok = m_ok && notes.open(QIODevice::WriteOnly);
    }

    // QTemporaryDir cannot see names that are not UTF-8; this removes them too.
    ~Fixture()
    {
        std::error_code error;
        std::filesystem::remove_all(QFile::encodeName(m_dir.path()).toStdString(), error);
    }

    bool ok() const { return m_ok; }
    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

class CliBinary : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_fixture = new Fixture; }
    static void TearDownTestSuite()
    {
        delete s_fixture;
        s_fixture = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_fixture->ok()) << "could not make the audio files with sox"; }

    static const Fixture& fixture() { return *s_fixture; }

private:
    static Fixture* s_fixture;
};

Fixture* CliBinary::s_fixture = nullptr;

QByteArray expectedFile(const QString& name, const QString& root)
{
    QFile f(QStringLiteral(CLI_TEST_DATA) + '/' + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll().replace("@DIR@", root.toUtf8());
}

TEST_F(CliBinary, CsvOfAFolderWithOddNamesMatchesTheExpectedFile)
{
    const Outcome o = runCli({"--jobs", "2", fixture().path("odd")});
    EXPECT_EQ(o.out, expectedFile("odd-names.csv", fixture().root()));
    const QByteArray root = fixture().root().toUtf8();
    EXPECT_EQ(o.err, "zovra-cli: " + root + "/odd/sub/broken.MP3: unreadable\n"
                                            "zovra-cli: "
                         + root + "/odd/sub/short.wav: too short\n");
    EXPECT_EQ(o.status, 1);
}

TEST_F(CliBinary, JsonParsesBackWithTheSameResults)
{
    const Outcome o = runCli({"--json", fixture().path("odd")});
    EXPECT_EQ(o.status, 1);
    QList<QByteArray> lines = o.out.split('\n');
    ASSERT_TRUE(lines.last().isEmpty()) << "ends with a line feed";
    lines.removeLast();

    struct Expected {
        const char* relative;
        const char* state; // "done", "not audio" (skipped) or the failure reason
        const char* key;
        double bpm;
    };
    const Expected expected[] = {
        {"odd/notes.txt", "not audio", "", 0}, // passed over by the walk, told first
        {"odd/Caf\u00e9 \u00d1 \u65e5\u672c.flac", "done", "C", 120},
        {"odd/new\nline.wav", "done", "Am", 120},
        {"odd/say \"hi\", twice.wav", "done", "Dm", 160},
        {"odd/sub/broken.MP3", "unreadable", "", 0},
        {"odd/sub/short.wav", "tooShort", "", 0},
        {"odd/track 2.flac", "done", "Am", 120},
        {"odd/Track 10.wav", "done", "C", 120},
    };
    ASSERT_EQ(lines.size(), qsizetype(std::size(expected))) << o.out.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Expected& e = expected[i];
        QJsonParseError error;
        const QJsonObject obj = QJsonDocument::fromJson(lines[i], &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[i].toStdString();
        EXPECT_EQ(obj.value("path").toString(), fixture().path(QString::fromUtf8(e.relative)));
        if (QByteArray(e.state) == "done") {
            EXPECT_EQ(obj.value("state").toString(), "done") << e.relative;
            EXPECT_EQ(obj.value("key").toString(), e.key) << e.relative;
            // unrounded, but a steady beat is found within a tenth of a BPM
            EXPECT_NEAR(obj.value("bpm").toDouble(), e.bpm, 0.1) << e.relative;
            EXPECT_EQ(obj.value("bpmText").toString(), QString::number(e.bpm)) << e.relative;
            const double strength = obj.value("keyStrength").toDouble(-1);
            EXPECT_TRUE(strength >= 0 && strength <= 1) << e.relative;
        } else if (QByteArray(e.state) == "not audio") {
            EXPECT_EQ(obj.value("state").toString(), "skipped") << e.relative;
            EXPECT_EQ(obj.value("reason").toString(), e.state) << e.relative;
        } else {
            EXPECT_EQ(obj.value("state").toString(), "failed") << e.relative;
            EXPECT_EQ(obj.value("reason").toString(), e.state) << e.relative;
        }
    }
}

TEST_F(CliBinary, OrderIsKeptWithSeveralJobs)
{
    // the long D minor file first, so that later files finish before it
    const QStringList args{fixture().path("odd/say \"hi\", twice.wav"), fixture().path("odd")};
    const Outcome one = runCli(QStringList{"--json", "--jobs", "1"} + args);
    const Outcome four = runCli(QStringList{"--json", "--jobs", "4"} + args);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);
    EXPECT_EQ(one.out.count('\n'), 8) << "the notes passed over told of, the file named twice analysed once";
}

// The CSV and the JSON's "path" show the stray byte as U+FFFD, as the
// window's export does; the JSON's "url" keeps it, so a program can open the file.
TEST_F(CliBinary, NameThatIsNotUtf8IsShownWithAReplacementCharacterAndKeptInTheUrl)
{
    const QByteArray shown = fixture().path("latin1").toUtf8() + "/caf\xef\xbf\xbd.wav";
    const Outcome folder = runCli({fixture().path("latin1")});
    EXPECT_EQ(folder.out, "File,Key,Wheel,BPM,Alt Key,Length,Path\n"
                          "\"caf\xef\xbf\xbd.wav\",C,8B,120,Em,0:08,\""
                              + shown + "\"\n");
    EXPECT_EQ(folder.err, "");
    EXPECT_EQ(folder.status, 0);

    // Named directly: QProcess passes arguments as UTF-8, so the shell puts
    // the byte in (octal 351 is 0xE9).
    const Outcome file = run("sh", {"-c", "exec \"$0\" --json \"$1$(printf '\\351').wav\"", ZOVRA_CLI,
                                    fixture().path("latin1/caf")});
    EXPECT_EQ(file.err, "");
    EXPECT_EQ(file.status, 0);
    const QJsonObject json = QJsonDocument::fromJson(file.out).object();
    EXPECT_EQ(json.value("path").toString().toUtf8(), shown);
    const QString url = json.value("url").toString();
    ASSERT_TRUE(url.startsWith("file:///")) << url.toStdString();
    EXPECT_EQ(QByteArray::fromPercentEncoding(url.mid(7).toLatin1()),
              QFile::encodeName(fixture().path("latin1")) + "/caf\xe9.wav");
    EXPECT_EQ(json.value("key").toString(), "C");
}

TEST_F(CliBinary, ExitStatus)
{
    const QString good = fixture().path("odd/track 2.flac");
    struct Case {
        QStringList args;
        int status;
        bool outEmpty;
        qsizetype errLines;
    };
    const Case cases[] = {
        {{good}, 0, false, 0},
        {{"--quiet", "--json", good, fixture().path("odd/Track 10.wav")}, 0, false, 0},
        {{good, fixture().path("odd/sub/short.wav")}, 1, false, 1},
        {{good, fixture().path("nothing here")}, 1, false, 1},
        {{}, 2, true, 2},
        {{"--no-such-option", good}, 2, true, 2},
        {{"--jobs", "many", good}, 2, true, 2},
        {{"--help"}, 0, false, 0},
        {{"--version"}, 0, false, 0},
    };
    for (const Case& c : cases) {
        const Outcome o = runCli(c.args);
        const std::string name = c.args.join(' ').toStdString();
        EXPECT_EQ(o.status, c.status) << name;
        EXPECT_EQ(o.out.isEmpty(), c.outEmpty) << name;
        EXPECT_EQ(o.err.count('\n'), c.errLines) << name << ": " << o.err.toStdString();
    }
}

// In the child: standard output is a pipe whose reading end is closed.
void pipeNobodyReads(void (*sigpipe)(int))
{
    int ends[2];
    if (::pipe(ends) != 0)
        ::_exit(99);
    ::close(ends[0]);
    ::dup2(ends[1], STDOUT_FILENO);
    ::close(ends[1]);
    std::signal(SIGPIPE, sigpipe);
}

// Standard output that takes nothing: each ends the run with the reason and
// status 1 instead of a success nobody can see.
TEST_F(CliBinary, LostOutputIsAFailure)
{
    struct Case {
        const char* what;
        std::function<void()> standardOutput; // in the child, before the program starts
        const char* reason;
    };
    const Case cases[] = {
        {"a full disk",
         [] {
             const int full = ::open("/dev/full", O_WRONLY);
             ::dup2(full, STDOUT_FILENO);
             ::close(full);
         },
         "No space left on device"},
        {"closed", [] { ::close(STDOUT_FILENO); }, "Bad file descriptor"},
        // Whatever SIGPIPE disposition it inherits: a reader that went away
        // (`zovra-cli DIR | head`) must not kill it without a word.
        {"a pipe nobody reads, SIGPIPE at its default", [] { pipeNobodyReads(SIG_DFL); }, "Broken pipe"},
        {"a pipe nobody reads, SIGPIPE ignored", [] { pipeNobodyReads(SIG_IGN); }, "Broken pipe"},
    };
    for (const Case& c : cases) {
        for (const char* format : {"--csv", "--json"}) {
            const Outcome o = runCli({format, fixture().path("odd")}, c.standardOutput);
            EXPECT_EQ(o.status, 3) << c.what << ' ' << format;
            EXPECT_TRUE(o.err.endsWith(QByteArray("zovra-cli: standard output: ") + c.reason + '\n'))
                << c.what << ' ' << format << ": " << o.err.toStdString();
        }
    }
}

// Standard output is a file on a file system that takes every write and
// fails when the file is closed, as NFS, SMB and FUSE mounts report a lost
// write-back or quota: status 1 and the reason, not 0 beside an empty file.
TEST_F(CliBinary, FailedCloseOfTheOutputFileIsAFailure)
{
    const FaultyMount mount(FaultyMount::Mode::flushFails, {});
    if (!mount.isMounted())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    for (const char* format : {"--csv", "--json"}) {
        const QByteArray file = QFile::encodeName(mount.path(QStringLiteral("out") + format));
        const Outcome o = runCli({format, fixture().path("odd/track 2.flac")}, [file] {
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                ::_exit(99);
            ::dup2(fd, STDOUT_FILENO);
            ::close(fd); // fails too, and standard output stays open
        });
        EXPECT_EQ(o.status, 3) << format;
        EXPECT_EQ(o.err, "zovra-cli: standard output: Input/output error\n") << format;
    }
}

// A folder that cannot be read, named or met in a walk, is named with the
// reason, and the run fails; the rest is still analysed.
TEST_F(CliBinary, FoldersThatCannotBeReadAreNamedAndFail)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("in/locked") && root.mkpath("locked"));
    ASSERT_TRUE(QFile::copy(fixture().path("odd/track 2.flac"), root.filePath("in/ok.flac")));
    ASSERT_TRUE(QFile::copy(fixture().path("odd/track 2.flac"), root.filePath("in/locked/inside.flac")));
    for (const char* locked : {"in/locked", "locked"})
        ::chmod(QFile::encodeName(root.filePath(locked)).constData(), 0);

    // Root reads past permissions; the child gives that up (nothing changes
    // for anyone else).
    const Outcome o = runCli({root.filePath("locked"), root.filePath("in")}, [] {
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    });
    for (const char* locked : {"in/locked", "locked"})
        ::chmod(QFile::encodeName(root.filePath(locked)).constData(), 0700);

    const QByteArray shown = dir.path().toUtf8();
    EXPECT_EQ(o.err, "zovra-cli: " + shown + "/locked: Permission denied\n"
                                             "zovra-cli: "
                         + shown + "/in/locked: Permission denied\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.out.contains("\"ok.flac\",Am,")) << o.out.toStdString();
}

// The whole run: results on standard output as without tags, each file's
// changes on standard error, a format without tags named but not a failure,
// and a second run that finds nothing to change.
TEST_F(CliBinary, WriteTagsReportsEachFileAndNamesFormatsWithoutTags)
{
    QTemporaryDir dir;
    const QString flac = dir.filePath("am.flac");
    const QString aac = dir.filePath("am.aac");
    ASSERT_TRUE(QFile::copy(fixture().path(".signals/am.flac"), flac));
    ASSERT_TRUE(runTool("ffmpeg", ToolArguments("-nostdin -v error -i") + std::filesystem::path(flac.toStdString())
                                      + "-c:a aac" + std::filesystem::path(aac.toStdString())));

    const Outcome dry = runCli({"--write-tags", "--key-format", "both", "--dry-run", dir.path()});
    EXPECT_EQ(dry.status, 0);
    // sox leaves its own comment ("Processed by SoX"), which stays.
    EXPECT_EQ(dry.err, "zovra-cli: " + aac.toUtf8() + ": not tagged: format has no tag block TagLib writes\n"
                                                      "zovra-cli: "
                           + flac.toUtf8() + ": note: COMMENT kept as it is (it holds other text); "
                                             "the wheel code 8A is not written\n"
                                             "zovra-cli: "
                           + flac.toUtf8() + ": would write: INITIALKEY \"\" -> \"Am\", "
                                             "BPM \"\" -> \"120\"\n");
    const Outcome plain = runCli({dir.path()});
    EXPECT_EQ(dry.out, plain.out) << "the results are the same with tags";

    const Outcome written = runCli({"--write-tags", "--key-format", "wheel", flac});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.err, "zovra-cli: " + flac.toUtf8() + ": tags written: INITIALKEY \"\" -> \"8A\", "
                                                           "BPM \"\" -> \"120\"\n");
    const Outcome again = runCli({"--write-tags", "--key-format", "wheel", "--quiet", flac});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
}

// The key and tempo a FLAC file's Vorbis comments hold, as ffprobe reads them.
QString flacKeyAndTempo(const QString& file)
{
    QStringList values;
    const std::filesystem::path printed = file.toStdString() + ".probed";
    for (const char* field : {"INITIALKEY", "BPM"}) {
        EXPECT_TRUE(runTool("ffprobe", ToolArguments("-v error -show_entries") + ToolArguments::whole(std::string("format_tags=") + field) + "-of compact=p=0:nk=1" + std::filesystem::path(file.toStdString()),
                            printed));
        QFile out(QString::fromStdString(printed.string()));
        values << (out.open(QIODevice::ReadOnly) ? QString::fromUtf8(out.readAll()).trimmed() : QString());
        out.remove();
    }
    return values.join('|');
}

// A key or tempo the user set stays unless --overwrite; a file holding both
// is not analysed again, and its JSON line says so.
TEST_F(CliBinary, WriteTagsKeepsWhatTheUserSetAndSkipsFilesAlreadyTagged)
{
    QTemporaryDir dir;
    const QString flac = dir.filePath("keyed.flac");
    ASSERT_TRUE(runTool("ffmpeg", ToolArguments("-nostdin -v error -i")
                                      + std::filesystem::path(fixture().path(".signals/am.flac").toStdString())
                                      + "-c copy -metadata INITIALKEY=2A" + std::filesystem::path(flac.toStdString())));

    const Outcome filled = runCli({"--write-tags", flac});
    EXPECT_EQ(filled.status, 0);
    EXPECT_EQ(filled.err, "zovra-cli: " + flac.toUtf8() + ": kept INITIALKEY \"2A\" (--overwrite replaces it)\n"
                                                          "zovra-cli: "
                              + flac.toUtf8() + ": tags written: BPM \"\" -> \"120\"\n");
    EXPECT_EQ(flacKeyAndTempo(flac), "2A|120");

    const Outcome json = runCli({"--write-tags", "--json", flac});
    EXPECT_EQ(json.status, 0);
    const QJsonObject line = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(line["state"].toString(), "skipped");
    EXPECT_EQ(line["reason"].toString(), "already tagged");
    EXPECT_FALSE(line.contains("bpm")) << "it was analysed";
    EXPECT_EQ(json.err, "zovra-cli: " + flac.toUtf8()
                            + ": already tagged, not analysed: INITIALKEY \"2A\", BPM \"120\" (--overwrite replaces them)\n");
    const Outcome csv = runCli({"--write-tags", "--quiet", flac});
    EXPECT_EQ(csv.out.count('\n'), 1) << "the header only: " << csv.out.toStdString();
    EXPECT_EQ(csv.err, "");

    const Outcome overwritten = runCli({"--write-tags", "--overwrite", flac});
    EXPECT_EQ(overwritten.status, 0);
    EXPECT_EQ(overwritten.err, "zovra-cli: " + flac.toUtf8() + ": tags written: INITIALKEY \"2A\" -> \"Am\"\n");
    EXPECT_EQ(flacKeyAndTempo(flac), "Am|120");
}

// 120 BPM brought into 130-260 is 240 everywhere the tempo shows; JSON keeps
// the tempo found beside it.
TEST_F(CliBinary, BpmRangeFoldsTheTempoInEveryOutputAndKeepsTheDetectedOne)
{
    QTemporaryDir dir;
    const QString flac = dir.filePath("am.flac");
    ASSERT_TRUE(QFile::copy(fixture().path(".signals/am.flac"), flac));

    const QJsonObject plain = QJsonDocument::fromJson(runCli({"--json", flac}).out).object();
    EXPECT_FALSE(plain.contains("bpmDetected"));
    const double found = plain["bpm"].toDouble();
    ASSERT_NEAR(found, 120, 1);

    const QJsonObject folded = QJsonDocument::fromJson(runCli({"--json", "--bpm-range", "130-260", flac}).out).object();
    EXPECT_DOUBLE_EQ(folded["bpm"].toDouble(), 2 * found);
    EXPECT_DOUBLE_EQ(folded["bpmDetected"].toDouble(), found);
    EXPECT_EQ(folded["bpmText"].toString(), "240");

    const Outcome csv = runCli({"--bpm-range=130-260", "--write-tags", flac});
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out.split('\n').value(1).split(',').value(3), "240") << csv.out.toStdString();
    EXPECT_EQ(flacKeyAndTempo(flac), "Am|240");
}

// Digital silence and noise have no key to write: the tag writer says so and
// writes none, while the results keep the analysis as it is.
TEST_F(CliBinary, WriteTagsWritesNoKeyForSilenceOrNoise)
{
    QTemporaryDir dir;
    const QString silence = dir.filePath("silence.flac");
    const QString noise = dir.filePath("noise.flac");
    const QString music = dir.filePath("music.flac");
    // -R: the same noise on every run.
    ASSERT_TRUE(runTool("sox", ToolArguments("-n -r 44100 -c 2") + std::filesystem::path(silence.toStdString())
                                   + "trim 0 10"));
    ASSERT_TRUE(runTool("sox", ToolArguments("-R -n -r 44100 -c 2") + std::filesystem::path(noise.toStdString())
                                   + "synth 10 pinknoise vol 0.5"));
    ASSERT_TRUE(QFile::copy(fixture().path(".signals/am.flac"), music));

    const Outcome o = runCli({"--write-tags", "--json", silence, noise, music});
    EXPECT_EQ(o.status, 0);
    const QList<QByteArray> lines = o.out.split('\n');
    for (int i = 0; i < 2; ++i) {
        const QString& file = i == 0 ? silence : noise;
        EXPECT_TRUE(o.err.contains(file.toUtf8() + ": note: no key written: it holds no tonal content\n")) << o.err.toStdString();
        EXPECT_FALSE(o.err.contains(file.toUtf8() + ": tags written: INITIALKEY")) << o.err.toStdString();
        const QJsonObject analysed = QJsonDocument::fromJson(lines.value(i)).object();
        EXPECT_EQ(analysed["state"].toString(), "done");
        EXPECT_FALSE(analysed["key"].toString().isEmpty()) << "the results keep the analysis";
        EXPECT_LT(analysed["tonality"].toDouble(), 0.15);
    }
    EXPECT_EQ(flacKeyAndTempo(silence), "|");
    EXPECT_TRUE(flacKeyAndTempo(noise).startsWith("|")) << "a tempo, if any, but no key";
    EXPECT_TRUE(o.err.contains(music.toUtf8() + ": tags written: INITIALKEY")) << o.err.toStdString();
    EXPECT_GT(QJsonDocument::fromJson(lines.value(2)).object()["tonality"].toDouble(), 0.15);
    EXPECT_EQ(flacKeyAndTempo(music), "Am|120");
}

// A copy a killed run left beside a file is removed by the next run that
// writes into that folder, and named.
TEST_F(CliBinary, WriteTagsRemovesTheCopyAKilledRunLeft)
{
    QTemporaryDir dir;
    const QString flac = dir.filePath("am.flac");
    ASSERT_TRUE(QFile::copy(fixture().path(".signals/am.flac"), flac));
    const QString leftover = dir.filePath(".am.flac.zovra-x1Y2z3.tmp");
    ASSERT_TRUE(QFile::copy(flac, leftover));
    const timespec longAgo[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(leftover).constData(), longAgo, 0), 0);

    const Outcome o = runCli({"--write-tags", flac});
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(o.err.startsWith("zovra-cli: " + leftover.toUtf8() + ": removed, a copy left by an interrupted run\n"))
        << o.err.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"am.flac"});
}

// A file that cannot be opened is named with the system's reason, on
// standard error and in its JSON line.
TEST_F(CliBinary, AFileThatCannotBeOpenedSaysTheSystemsReason)
{
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString locked = dir.filePath("locked.flac");
    ASSERT_TRUE(QFile::copy(fixture().path(".signals/am.flac"), locked));
    ::chmod(QFile::encodeName(locked).constData(), 0);
    // Root opens anything; the run then goes as nobody, the owner of nothing here.
    const auto asSomeoneElse = [] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(97);
    };
    const Outcome o = runCli({"--json", locked}, asSomeoneElse);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "zovra-cli: " + locked.toUtf8() + ": cannot be opened: Permission denied\n");
    const QJsonObject line = QJsonDocument::fromJson(o.out).object();
    EXPECT_EQ(line["state"].toString(), "failed");
    EXPECT_EQ(line["reason"].toString(), "unreadable");
    EXPECT_EQ(line["detail"].toString(), "Permission denied");
}

// A file whose MP4 atoms nest 60,000 deep ran TagLib's recursive parser out
// of stack and ended the whole run; it is refused before TagLib parses it,
// named, and every other file is still tagged.
TEST_F(CliBinary, WriteTagsGoesOnPastAFileTagLibCannotParse)
{
    QTemporaryDir dir;
    const QString flac = dir.filePath("am.flac");
    ASSERT_TRUE(QFile::copy(fixture().path(".signals/am.flac"), flac));
    const auto bigEndian = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    constexpr quint32 depth = 60'000;
    QByteArray nested = bigEndian(20) + "ftypM4A " + bigEndian(0) + "M4A ";
    for (quint32 level = 0; level < depth; ++level)
        nested += bigEndian(8 * (depth - level)) + "moov";
    QFile file(dir.filePath("nested.m4a"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(nested);
    file.close();

    const Outcome o = runCli({"--write-tags", "--quiet", dir.path()});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.err.contains(file.fileName().toUtf8() + ": ")) << o.err.toStdString();
    EXPECT_EQ(flacKeyAndTempo(flac), "Am|120");
}

} // namespace

namespace {

struct TerminalOutcome {
    QByteArray screen; // what the terminal received: standard output and error
    int signal = 0;    // that ended the program, or 0
    int status = -1;   // its exit status when it exited
};

// Runs zovra-cli on a pseudo-terminal of its own (as its standard input,
// output and error) under TERM `term`. Once the terminal shows `interruptAt`,
// Ctrl+C is typed, which the terminal turns into SIGINT as it does for a user.
TerminalOutcome runOnTerminal(const QStringList& args, const char* term, const QByteArray& interruptAt = {})
{
    std::vector<std::string> words{ZOVRA_CLI};
    for (const QString& a : args)
        words.push_back(QFile::encodeName(a).toStdString());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::setenv("TERM", term, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TerminalOutcome o;
    if (pid < 0)
        return o;
    bool interrupted = interruptAt.isEmpty();
    for (;;) {
        char buffer[4096];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) // EIO once the program and its terminal are gone
            break;
        o.screen.append(buffer, got);
        if (!interrupted && o.screen.contains(interruptAt)) {
            interrupted = true;
            const char ctrlC = '\x03';
            EXPECT_EQ(::write(master, &ctrlC, 1), 1);
        }
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    ::close(master);
    if (WIFSIGNALED(wstatus))
        o.signal = WTERMSIG(wstatus);
    else if (WIFEXITED(wstatus))
        o.status = WEXITSTATUS(wstatus);
    return o;
}

} // namespace

// A terminal that cannot redraw a line (TERM=dumb, Emacs's shell) gets no
// progress line and no escape code; one that can gets the line.
TEST_F(CliBinary, DumbTerminalGetsNoEscapeCodes)
{
    const QString folder = fixture().path("odd");
    const TerminalOutcome dumb = runOnTerminal({"-j2", folder}, "dumb");
    EXPECT_EQ(dumb.status, 1) << "the short and the broken file fail";
    EXPECT_TRUE(dumb.screen.contains("File,Key,Wheel,BPM")) << dumb.screen.toStdString();
    EXPECT_FALSE(dumb.screen.contains('\x1b')) << dumb.screen.toStdString();
    EXPECT_FALSE(QByteArray(dumb.screen).replace("\r\n", "\n").contains('\r')) << dumb.screen.toStdString();

    const TerminalOutcome smart = runOnTerminal({"-j2", folder}, "xterm-256color");
    EXPECT_TRUE(smart.screen.contains(" files\x1b[K")) << smart.screen.toStdString();
    // On a terminal, names in the results are escaped like on standard error.
    EXPECT_TRUE(smart.screen.contains("new\\nline.wav\"")) << smart.screen.toStdString();
}

// Ctrl+C in the middle of a run ends the progress line with a line feed, so
// that the shell's prompt starts on its own line, and the program still ends
// by the signal, as the shell expects.
TEST_F(CliBinary, InterruptEndsTheProgressLineBeforeTheProgramStops)
{
    QTemporaryDir many;
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(QFile::copy(fixture().path("odd/Track 10.wav"), many.filePath(QString("%1.wav").arg(i))));
    const TerminalOutcome o = runOnTerminal({"-j1", "--json", many.path()}, "xterm-256color", "/60 files");
    ASSERT_EQ(o.signal, SIGINT) << "the run finished before the interrupt: " << o.screen.toStdString();
    const qsizetype lastLine = o.screen.lastIndexOf('\r', o.screen.lastIndexOf("/60 files"));
    ASSERT_GE(lastLine, 0) << o.screen.toStdString();
    const QByteArray after = o.screen.mid(lastLine);
    // The terminal itself echoes ^C where the cursor stands; the line feed
    // reaches it as CR LF.
    EXPECT_TRUE(after.endsWith("\r\n")) << after.toStdString();
    EXPECT_FALSE(after.contains("\x1b[?25")) << "the cursor was never hidden";
}

// Options as other tools take them, and a list of paths from find -print0
// on standard input, names with a line feed included.
TEST_F(CliBinary, BundledOptionsAndPathsFromFindOnStandardInput)
{
    const QString folder = fixture().path("odd");
    QProcess find;
    QProcess cli;
    find.setStandardOutputProcess(&cli);
    find.start("find", {folder, "-name", "*.wav", "-not", "-path", "*/.*", "-print0"});
    cli.start(QStringLiteral(ZOVRA_CLI), {"-qj4", "--no-header", "-0", "--files-from", "-"});
    ASSERT_TRUE(find.waitForFinished(30'000));
    ASSERT_TRUE(cli.waitForFinished(120'000));
    const QByteArray out = cli.readAllStandardOutput();
    EXPECT_EQ(cli.exitCode(), 1) << "the short file fails";
    EXPECT_FALSE(out.startsWith("File,")) << out.toStdString();
    EXPECT_TRUE(out.contains("\"new\nline.wav\",Am,")) << out.toStdString();
    EXPECT_TRUE(out.contains("\"say \"\"hi\"\", twice.wav\",Dm,")) << out.toStdString();
    EXPECT_TRUE(out.contains("\"Track 10.wav\",C,")) << out.toStdString();
    EXPECT_EQ(cli.readAllStandardError(), "zovra-cli: " + QFile::encodeName(folder) + "/sub/short.wav: too short\n");
}

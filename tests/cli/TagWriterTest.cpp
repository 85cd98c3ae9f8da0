// Writes key and tempo into files of every format ffmpeg makes, each holding
// other tags (and a cover where the format has one), and checks the result
// through readers no one here wrote: ffprobe, mutagen-inspect, exiftool. A
// reader that is not installed is skipped; each format is read back by at
// least two of those that are.
#include "tests/cli/TaggedFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

#include <array>
#include <cstdio>
#include <map>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TagWriter::Status;

// Adds nothing to the suite: the originals are made once for all tests, so each test copies what
// it needs under a name of its own and leaves the originals as they are.
class TagWriterTest : public TaggedFilesSuite {};

// Every tag a reader shows, by its own names.
std::map<std::string, std::string> tagsBy(Reader reader, const fs::path& file)
{
    // A tool that fails leaves this map empty: no line has a name, and empty JSON parses to an
    // empty object. A name that comes twice keeps its last value.
    std::map<std::string, std::string> tags;
    if (reader == Reader::mutagen) {
        // "NAME=VALUE" lines; an MP4 free-form value prints as MP4FreeForm(b'Am', ...).
        static const QRegularExpression freeForm(QStringLiteral("^MP4FreeForm\\(b'(.*)', .*\\)$"));
        // ID3 comments and user texts carry their description (and language)
        // in the name: "COMM==eng=text", "TXXX=comment=text".
        for (const QString& line : QString::fromStdString(toolOutput("mutagen-inspect", file).value_or("")).split('\n')) {
            // Counts the equals signs up to the one that ends the name. "TIT2=Intro" splits at the
            // first, "TXXX=comment=text" at the second, and "COMM==eng=11A" at the third, giving
            // "COMM==eng" and "11A". Further equals signs stay in the value.
            const int equalsInName = line.startsWith("COMM=") ? 3 : line.startsWith("TXXX=") ? 2
                                                                                             : 1;
            // Starting at -1 makes the first search begin at column 0.
            qsizetype eq = -1;
            for (int i = 0; i < equalsInName; ++i)
                eq = line.indexOf('=', eq + 1);
            // Skips lines without a name before the equals sign, and mutagen's "- " line, which
            // describes the stream and not a tag.
            if (eq <= 0 || line.startsWith("- "))
                continue;
            QString value = line.mid(eq + 1);
            // Unwraps Python's notation, so that a free-form key reads "F#m" as it does in the
            // other formats and one expected value serves them all.
            if (const auto m = freeForm.match(value); m.hasMatch())
                value = m.captured(1);
            tags[line.left(eq).toStdString()] = value.toStdString();
        }
        return tags;
    }
    // The -G0 option puts the group before each exiftool name, as in "ID3:InitialKey"; the name
    // lists below count on that prefix.
    const std::string json = (reader == Reader::ffprobe
                                  ? toolOutput("ffprobe", ToolArguments("-v error -show_entries format_tags -of json") + file)
                                  : toolOutput("exiftool", ToolArguments("-j -G0") + file))
                                 .value_or("");
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    // ffprobe nests the tags under "format", while exiftool prints an array with one object per
    // file, of which there is one here.
    const QJsonObject object = reader == Reader::ffprobe ? doc.object()["format"].toObject()["tags"].toObject()
                                                         : doc.array().first().toObject();
    // exiftool prints a value that looks like a number as a JSON number. QJsonValue's own
    // toString() gives an empty string for those; going through QVariant turns 128 into "128".
    for (auto it = object.begin(); it != object.end(); ++it)
        tags[it.key().toStdString()] = it.value().toVariant().toString().toStdString();
    return tags;
}

// The first of `names` a reader shows, compared without case (readers differ
// in how they spell the same field).
std::string field(const std::map<std::string, std::string>& tags, std::initializer_list<const char*> names)
{
    // The names are the outer loop, so their order in the list decides which field wins, not the
    // map's alphabetical order. A field that is absent and one that is empty both give an empty
    // string.
    for (const char* name : names)
        for (const auto& [key, value] : tags)
            if (QString::fromStdString(key).compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0)
                return value;
    return {};
}

// Where each reader shows the fields the writer owns, in any format.
const std::initializer_list<const char*> keyNames = {"TKEY", "INITIALKEY", "----:com.apple.iTunes:initialkey",
                                                     "ID3:InitialKey", "ID3v2_3:InitialKey", "ID3v2_4:InitialKey",
                                                     "Vorbis:Initialkey", "QuickTime:InitialKey"};
// "tmpo" is the MP4 tempo atom as mutagen names it; the names with a colon are exiftool's.
const std::initializer_list<const char*> bpmNames = {"TBPM", "BPM", "tmpo", "ID3:BeatsPerMinute",
                                                     "ID3v2_3:BeatsPerMinute", "ID3v2_4:BeatsPerMinute",
                                                     "Vorbis:Bpm", "QuickTime:BeatsPerMinute"};
const std::initializer_list<const char*> commentNames = {"COMM==eng", "COMMENT", "\xc2\xa9"
                                                                                 "cmt",
                                                         "comment"};

// Whether a reader's tag name is one the writer owns (or one a reader
// derives from the file's size or time, which a rewrite changes).
bool owned(const std::string& name)
{
    static const QRegularExpression ours(
        QStringLiteral("(^|:)(TKEY|TBPM|INITIALKEY|BPM|tmpo|initialkey|BeatsPerMinute|COMM==eng|COMMENT|comment|"
                       "\u00a9cmt|Comment|SourceFile|FileSize|FileModifyDate|FileAccessDate|"
                       "FileInodeChangeDate|FilePermissions|Directory|FileName|ID3Size|ExifToolVersion|Duration)$"),
        QRegularExpression::CaseInsensitiveOption);
    return ours.match(QString::fromStdString(name)).hasMatch() || name.starts_with("- ");
}

// Vorbis comment names are case-insensitive, and TagLib writes them in
// capitals ("title" becomes "TITLE"): names are compared in capitals.
std::map<std::string, std::string> othersOf(const std::map<std::string, std::string>& tags)
{
    // The result is compared as a whole map, so a tag that was lost or added shows up as well as
    // one whose value changed.
    std::map<std::string, std::string> others;
    for (const auto& [name, value] : tags)
        if (!owned(name))
            others[QString::fromStdString(name).toUpper().toStdString()] = value;
    return others;
}

// Takes the audio checksum, the cover and the readers' tags before the write and compares them
// afterwards. The audio is compared decoded, since new tags may move it within the file.
TEST_F(TagWriterTest, EveryFormatReadsBackItsValuesWithAudioAndOtherTagsKept)
{
    // Fails instead of skipping: the originals and the audio checksums both come from ffmpeg.
    ASSERT_TRUE(onPath("ffmpeg"));
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        const fs::path file = copyOf(f, "write");
        const std::string audioBefore = audioChecksum(file);
        // audioChecksum gives an empty string when ffmpeg fails, and two empty strings would pass
        // as equal audio further down.
        ASSERT_FALSE(audioBefore.empty());
        const std::string pictureBefore = f.cover ? pictureChecksum(file) : std::string();
        std::map<Reader, std::map<std::string, std::string>> before;
        // Asks all installed readers, not just those listed for the format, because the check on
        // other tags below runs for each of them.
        for (Reader r : available({Reader::ffprobe, Reader::mutagen, Reader::exiftool}))
            before[r] = tagsBy(r, file);
        // An ID3v1 tag is the last 128 bytes of a file. They are taken for every format, but
        // compared for the MP3 that was made with such a trailer.
        const std::string id3v1Before = readBytes(file).substr(readBytes(file).size() - 128);

        // The inspection must describe the file as it is now: write refuses a file that changed
        // after it was inspected.
        const TagWriter::Outcome outcome = TagWriter::write(TagWriter::inspect(file), fSharpMinor(), {});
        ASSERT_EQ(outcome.status, Status::written) << outcome.reason;
        // Key, tempo and comment. The originals hold a title and an artist at most, so all three
        // fields are new.
        EXPECT_EQ(outcome.changes.size(), 3u);
        EXPECT_TRUE(outcome.reason.empty()) << outcome.reason;

        EXPECT_EQ(audioChecksum(file), audioBefore);
        if (f.cover) {
            EXPECT_EQ(pictureChecksum(file), pictureBefore);
        }
        // Wrapping the name in a string_view compares the characters; two const char* would
        // compare as addresses.
        if (std::string_view(f.name) == "id3v23.mp3") {
            const std::string bytes = readBytes(file);
            EXPECT_EQ(bytes.substr(bytes.size() - 128), id3v1Before) << "the ID3v1 trailer changed";
            // An ID3v2 tag opens with the letters "ID3", followed by its major version in byte 3.
            EXPECT_EQ(bytes[3], 3) << "the ID3v2.3 tag changed version";
        }
        if (std::string_view(f.name) == "id3v24.mp3") {
            EXPECT_EQ(readBytes(file)[3], 4) << "the ID3v2.4 tag changed version";
        }

        const auto keyReaders = available(f.keyReaders);
        const auto bpmReaders = available(f.bpmReaders);
        // Asks for two readers, or for as many as the format lists: info.wav lists one, so min(2,
        // 1) makes one enough.
        EXPECT_GE(keyReaders.size(), std::min<size_t>(2, f.keyReaders.size())) << "too few readers installed";
        // Runs over all installed readers. One that cannot show the key in this format, such as
        // exiftool with pcm.wav, still has to show the other tags unchanged.
        for (Reader r : available({Reader::ffprobe, Reader::mutagen, Reader::exiftool})) {
            SCOPED_TRACE(programOf(r));
            const auto after = tagsBy(r, file);
            if (std::find(keyReaders.begin(), keyReaders.end(), r) != keyReaders.end()) {
                EXPECT_EQ(field(after, keyNames), "F#m");
                if (r != Reader::exiftool) { // it names comments per format; two readers suffice
                    EXPECT_EQ(field(after, commentNames), "11A");
                }
            }
            if (std::find(bpmReaders.begin(), bpmReaders.end(), r) != bpmReaders.end()) {
                EXPECT_EQ(field(after, bpmNames), "128");
            }
            EXPECT_EQ(othersOf(after), othersOf(before[r])) << "a tag the writer does not own changed";
        }
    }
}

// A comment packet larger than a page (a long text, or a cover, which Ogg
// keeps base64-encoded among the comments) is paginated anew by TagLib, and
// every later page gets a new sequence number and checksum: the audio
// pages' bodies must still be found equal.
TEST_F(TagWriterTest, OggFileWhoseCommentsSpanPagesIsWrittenWithItsAudioKept)
{
    const auto pages = [](const fs::path& file) {
        const std::string bytes = readBytes(file);
        std::size_t count = 0;
        for (std::size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 4))
            ++count;
        return count;
    };
    // An Ogg page holds at most 255 segments of 255 bytes, 65,025 in all, so a lyrics comment of
    // 126,000 bytes needs at least two pages.
    for (const char* codec : {"libvorbis", "libopus"}) {
        SCOPED_TRACE(codec);
        const fs::path file = files().ffmpeg(std::string("long-comment-") + codec + ".ogg",
                                             ToolArguments("-i") + files().path("tone.wav") + "-c:a" + codec
                                                 + "-metadata" + ("lyrics=" + std::string(126'000, 'x')));
        const std::string audioBefore = audioChecksum(file);
        const std::size_t pagesBefore = pages(file);

        const TagWriter::Outcome outcome = TagWriter::write(TagWriter::inspect(file), fSharpMinor(), {});
        ASSERT_EQ(outcome.status, Status::written) << outcome.reason;
        EXPECT_NE(pages(file), pagesBefore) << "the comments kept their pages, so nothing was renumbered";
        EXPECT_EQ(audioChecksum(file), audioBefore);
    }
}

// Writes once for real, then makes three attempts that must not touch the file: the same values, a
// different tempo without overwriting, and a different tempo as a dry run.
TEST_F(TagWriterTest, SameValuesLeaveTheFileUntouchedAndNewValuesReplaceOld)
{
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        const fs::path file = copyOf(f, "again");
        ASSERT_EQ(TagWriter::write(TagWriter::inspect(file), fSharpMinor(), {}).status, Status::written);
        const FileIdentity written = identity(file);
        const std::string bytes = readBytes(file);
        // This one inspection serves the three writes below. That works only while none of them
        // changes the file, since a stale inspection is refused.
        const TagWriter::Inspection tagged = TagWriter::inspect(file);
        EXPECT_TRUE(tagged.holdsKeyAndTempo());

        const TagWriter::Outcome same = TagWriter::write(tagged, fSharpMinor(), {});
        EXPECT_EQ(same.status, Status::unchanged);
        EXPECT_TRUE(same.kept.empty());
        EXPECT_TRUE(identity(file) == written) << "an unchanged file was rewritten";

        // Another analysis: the tempo the file holds is kept unless asked...
        const TagWriter::Outcome kept = TagWriter::write(tagged, {"F#m", "127", "11A"}, {});
        EXPECT_EQ(kept.status, Status::unchanged);
        // The key and the comment equal what the file holds, so just the tempo is reported as
        // kept, with the file's own value and not the 127 offered.
        ASSERT_EQ(kept.kept.size(), 1u);
        EXPECT_EQ(kept.kept[0].value, "128");
        // ...and with overwriting only the fields that differ change, old to new.
        const TagWriter::Outcome other = TagWriter::write(tagged, {"F#m", "127", "11A"}, {.dryRun = true, .overwrite = true});
        // A dry run lists the changes it would make under a status of its own. The bytes and the
        // identity are both checked, since a rewrite with equal bytes would pass the first check
        // alone.
        ASSERT_EQ(other.status, Status::wouldWrite);
        ASSERT_EQ(other.changes.size(), 1u);
        EXPECT_EQ(other.changes[0].before, "128");
        EXPECT_EQ(other.changes[0].after, "127");
        EXPECT_EQ(readBytes(file), bytes) << "a dry run wrote";
        EXPECT_TRUE(identity(file) == written);
    }
}

// An empty comment or a bare wheel code gives way to the new code; other text stays, and the
// outcome then carries a note.
TEST_F(TagWriterTest, TheCommentTakesTheWheelCodeOnlyWhenItHoldsNoUserText)
{
    if (!onPath("mutagen-inspect"))
        GTEST_SKIP() << "mutagen (Debian's python3-mutagen) writes the comments this test starts from";
    const Format& mp3 = formatNamed("id3v23.mp3");
    // The last case begins with a wheel code but goes on, so the code must be the whole comment
    // before it may be replaced.
    struct Case {
        const char* comment; // written first, as a user or another program would
        const char* after;
        bool note;
    } cases[] = {
        {"", "11A", false},
        {"4A", "11A", false},                   // a wheel code of an earlier analysis
        {"great opener", "great opener", true}, // the user's
        {"12B energy 7", "12B energy 7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        const fs::path file = files().path("comment.mp3");
        // Starts again from the original, so no comment of the case before is left. With an empty
        // c.comment, Python's "and" stops at sys.argv[2] and the plain comment is not added; the
        // described one is there in every case.
        fs::copy_file(original(mp3), file, fs::copy_options::overwrite_existing);
        // An iTunes-style described comment is never the user's field.
        const std::string script = "import sys; from mutagen.id3 import ID3, COMM; t = ID3(sys.argv[1]); "
                                   "t.add(COMM(encoding=3, lang='eng', desc='iTunNORM', text=' 0000')); "
                                   "sys.argv[2] and t.add(COMM(encoding=3, lang='eng', desc='', text=sys.argv[2])); "
                                   "t.save(v2_version=3)";
        // Debian's own interpreter, which python3-mutagen is installed for.
        ASSERT_TRUE(runTool("/usr/bin/python3", ToolArguments("-c") + ToolArguments::whole(script) + file
                                                    + ToolArguments::whole(c.comment)));
        const TagWriter::Outcome o = TagWriter::write(TagWriter::inspect(file), fSharpMinor(), {});
        ASSERT_EQ(o.status, Status::written) << o.reason;
        EXPECT_EQ(!o.note.empty(), c.note) << o.note;
        const auto tags = tagsBy(Reader::mutagen, file);
        EXPECT_EQ(field(tags, {"COMM==eng"}), c.after);
        // The leading space must survive too; tagsBy does not trim values.
        EXPECT_EQ(field(tags, {"COMM=iTunNORM=eng"}), " 0000");
    }
}

// Two outcomes are told apart: notTagged for a format the writer puts no tags in, and leftAlone
// for a file whose content is not what its extension says.
TEST_F(TagWriterTest, FormatsWithoutTagsAndFilesNotAsNamedAreLeftAsTheyAre)
{
    files().ffmpeg("stream.aac", ToolArguments("-i") + files().path("tone.wav") + "-c:a aac");
    files().ffmpeg("apple.caf", ToolArguments("-i") + files().path("tone.wav") + "-c:a pcm_s16le");
    // These three are sound audio files under the wrong extension. The extension picks the writer,
    // so the content has to be checked before anything is written.
    fs::copy_file(original(formatNamed("pcm.wav")), files().path("wave-named.mp3"), fs::copy_options::overwrite_existing);
    fs::copy_file(original(formatNamed("id3v23.mp3")), files().path("mp3-named.flac"), fs::copy_options::overwrite_existing);
    fs::copy_file(original(formatNamed("lossless.flac")), files().path("flac-named.m4a"), fs::copy_options::overwrite_existing);
    const struct {
        const char* name;
        Status status;
    } cases[] = {
        {"stream.aac", Status::notTagged},
        {"apple.caf", Status::notTagged},
        {"wave-named.mp3", Status::leftAlone},
        {"mp3-named.flac", Status::leftAlone},
        {"flac-named.m4a", Status::leftAlone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = files().path(c.name);
        const std::string bytes = readBytes(file);
        const TagWriter::Outcome o = TagWriter::write(TagWriter::inspect(file), fSharpMinor(), {});
        EXPECT_EQ(o.status, c.status) << o.reason;
        EXPECT_FALSE(o.reason.empty());
        EXPECT_EQ(readBytes(file), bytes);
    }
}

TEST_F(TagWriterTest, FilesThatMustNotBeReplacedAreLeftAloneWithTheirReason)
{
    const Format& flac = formatNamed("lossless.flac");
    // A folder of its own, so that a listing holds just these cases' files and a leftover copy
    // stands out.
    const fs::path folder = files().path("guarded");
    fs::create_directories(folder);
    const auto fresh = [&](const char* name) {
        fs::path p = folder / name;
        fs::copy_file(original(flac), p, fs::copy_options::overwrite_existing);
        return p;
    };

    // The folder stays writable, so a new file could still be renamed over this one; the refusal
    // has to come from the file's own mode.
    const fs::path readOnly = fresh("read-only.flac");
    ::chmod(readOnly.c_str(), 0444);
    const fs::path changed = fresh("changed.flac");
    // Inspected before the time stamp is altered, so this inspection is out of date when it
    // reaches write. UTIME_OMIT leaves the access time alone, and the modification time becomes
    // one second after the epoch.
    const TagWriter::Inspection beforeChange = TagWriter::inspect(changed);
    // Rewritten after its analysis: same size, new modification time.
    ::utimensat(AT_FDCWD, changed.c_str(), std::array<timespec, 2>{timespec{0, UTIME_OMIT}, timespec{1, 0}}.data(), 0);
    const fs::path linked = fresh("linked.flac");
    // Replacing a file that has a second name would split the two: other-name.flac would keep the
    // old content.
    fs::create_hard_link(linked, folder / "other-name.flac");

    // The read-only and the linked file are inspected here, after their setup, so their
    // inspections are current and the expected reason is the one that applies.
    const struct {
        fs::path file;
        TagWriter::Inspection analysed;
        const char* reason;
    } cases[] = {
        {readOnly, TagWriter::inspect(readOnly), "read-only"},
        {changed, beforeChange, "changed since it was analysed"},
        {linked, TagWriter::inspect(linked), "hard links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const std::string bytes = readBytes(c.file);
        // Compared again after the write, to show that a refused write leaves no temporary file
        // behind.
        const auto listing = othersIn(folder, {});
        const TagWriter::Outcome o = TagWriter::write(c.analysed, fSharpMinor(), {});
        EXPECT_EQ(o.status, Status::leftAlone);
        EXPECT_NE(o.reason.find(c.reason), std::string::npos) << o.reason;
        EXPECT_EQ(readBytes(c.file), bytes);
        EXPECT_EQ(othersIn(folder, {}), listing);
    }
}

// Inspects and writes through the symbolic link, then checks the target for the new key and its
// old mode.
TEST_F(TagWriterTest, AReplacementKeepsPermissionsAndWritesThroughALink)
{
    const Format& m4a = formatNamed("aac.m4a");
    const fs::path folder = files().path("kept");
    fs::create_directories(folder);
    const fs::path file = folder / "song.m4a";
    fs::copy_file(original(m4a), file, fs::copy_options::overwrite_existing);
    ::chmod(file.c_str(), 0640);
    fs::create_symlink(file, folder / "link.m4a");

    const fs::path link = folder / "link.m4a";
    const TagWriter::Outcome o = TagWriter::write(TagWriter::inspect(link), fSharpMinor(), {});
    ASSERT_EQ(o.status, Status::written) << o.reason;
    EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a file";
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permissions. 0640 differs from the 0644 that
    // a new file gets under the common umask of 022, so a mode that was not carried over would
    // show.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(field(tagsBy(Reader::ffprobe, file), keyNames), "F#m");
    // Nothing but the link may remain beside the song.
    EXPECT_EQ(othersIn(folder, file), std::set<std::string>{"link.m4a"});
}

} // namespace

/*
 * Checks the text JsonLine::line makes from a path and a result, which is either an analysis or an
 * error: one JSON object ended by a newline. Values are checked by parsing the line back with Qt.
 * What a parsed object no longer shows, such as the order of keys, 1.0 against 1 or how a
 * character was escaped, is checked on the raw bytes instead.
 */
#include "cli/JsonLine.h"
#include "files/LocalPath.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If parsing fails
// the object comes back empty, so the caller's lookups give defaults instead of crashing.
QJsonObject parsed(const QByteArray& line)
{
    EXPECT_TRUE(line.endsWith('\n'));
    // A newline within a path has to be written as an escape; a raw one would make the count 2 and
    // split the record for anyone reading line by line.
    EXPECT_EQ(line.count('\n'), 1) << "one object per line";
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in " << line.toStdString();
    return doc.object();
}

TEST(JsonLine, DoneResultParsesBackWithFullPrecision)
{
    TrackAnalysis a;
    a.key = {9, Mode::minor};
    // One third has no finite decimal form, so the exact comparison below holds only if enough
    // digits are written to give back the same double.
    a.keyStrength = 1.0 / 3.0;
    a.alt = {0, Mode::major};
    a.bpm = 127.84999999999999; // Fmt shows 127.8; the number must stay exact
    // This sum is 0.30000000000000004 as a double; rounded to 15 digits it would read back as 0.3
    // and differ.
    a.duration = 0.1 + 0.2;

    const QByteArray line = JsonLine::line("/m/x.mp3", a);
    const QJsonObject o = parsed(line);
    EXPECT_EQ(o.value("path").toString(), "/m/x.mp3");
    EXPECT_EQ(o.value("state").toString(), "done");
    EXPECT_EQ(o.value("pitchClass").toInteger(), 9);
    EXPECT_EQ(o.value("isMinor").toBool(), true);
    EXPECT_EQ(o.value("keyStrength").toDouble(), 1.0 / 3.0);
    EXPECT_EQ(o.value("altPitchClass").toInteger(), 0);
    EXPECT_EQ(o.value("altIsMinor").toBool(false), false);
    // The check above would also pass with the key absent, as its default is false. This one makes
    // sure a real boolean was written.
    EXPECT_TRUE(o.value("altIsMinor").isBool());
    EXPECT_EQ(o.value("bpm").toDouble(), 127.84999999999999);
    EXPECT_EQ(o.value("duration").toDouble(), 0.1 + 0.2);
    EXPECT_EQ(o.value("key").toString(), "Am");
    EXPECT_EQ(o.value("altKey").toString(), "C");
    EXPECT_EQ(o.value("wheel").toString(), "8A");
    EXPECT_EQ(o.value("bpmText").toString(), "127.8");
    EXPECT_EQ(o.value("lengthText").toString(), "0:00");
    EXPECT_FALSE(o.contains("reason"));
    // keys in a fixed, readable order
    EXPECT_TRUE(line.startsWith("{\"path\":\"/m/x.mp3\",\"url\":\"file:///m/x.mp3\",\"state\":\"done\",\"pitchClass\":9,"))
        << line.toStdString();
}

TEST(JsonLine, WholeDoublesStayFloatsAndIntegersStayIntegers)
{
    TrackAnalysis a;
    a.key.pitchClass = 11;
    a.keyStrength = 1;
    a.bpm = 120;
    a.duration = 1e21; // where the shortest text switches to an exponent
    const QByteArray line = JsonLine::line("/x.wav", a);
    // The comma in the searched text marks the end of the number; without it, 11 would also match
    // the start of 110.
    EXPECT_TRUE(line.contains("\"pitchClass\":11,")) << line.toStdString();
    EXPECT_TRUE(line.contains("\"keyStrength\":1.0,")) << line.toStdString();
    EXPECT_TRUE(line.contains("\"bpm\":120.0,")) << line.toStdString();
    EXPECT_TRUE(line.contains("\"duration\":1e+21,")) << line.toStdString();
    EXPECT_EQ(parsed(line).value("duration").toDouble(), 1e21);
}

TEST(JsonLine, FailureCarriesItsReasonOnly)
{
    const std::pair<ZovraError, const char*> cases[] = {
        {ZovraError::unreadable, "unreadable"},
        {ZovraError::tooShort, "tooShort"},
    };
    for (const auto& [error, reason] : cases) {
        const QByteArray line = JsonLine::line("/m/x.wav", error);
        // Comparing the whole line also proves that a failed result carries no analysis keys, not
        // even empty ones.
        EXPECT_EQ(line, QByteArray("{\"path\":\"/m/x.wav\",\"url\":\"file:///m/x.wav\",\"state\":\"failed\",\"reason\":\"")
                            + reason + "\"}\n");
        EXPECT_EQ(parsed(line).value("reason").toString(), reason);
    }
}

TEST(JsonLine, AnyPathTextSurvivesTheRoundTrip)
{
    // Covers what JSON must escape (quotes, backslashes, control characters below 0x20) and what
    // it need not, such as 0x7f. The last path has a character outside the 16-bit range, which
    // QString holds as two units and UTF-8 as four bytes.
    const QString paths[] = {
        "/m/a,b/\"quoted\" name.wav",
        "/m/back\\slash.wav",
        "/m/line\nbreak\r\ttab.wav",
        QString("/m/ctl") + QChar(1) + QChar(0x1f) + QChar(0x7f) + ".wav",
        QString::fromUtf8("/m/Caf\u00e9/\u65e5\u672c \U0001F3B5.flac"),
    };
    TrackAnalysis a;
    for (const QString& path : paths) {
        // Both kinds of result are tried, so the path must survive on done and failed lines alike.
        for (const Result<TrackAnalysis>& r : {Result<TrackAnalysis>(a), Result<TrackAnalysis>(ZovraError::tooShort)}) {
            const QByteArray line = JsonLine::line(path, r);
            EXPECT_EQ(parsed(line).value("path").toString(), path) << line.toStdString();
        }
    }
    // non-ASCII stays UTF-8 rather than \u escapes
    EXPECT_TRUE(JsonLine::line(paths[4], a).contains(paths[4].toUtf8()));
}

// Names that are not UTF-8 read as U+FFFD in "path", so two of them can look
// the same; "url" keeps every byte: percent-decoded after "file://" it gives
// the bytes to open.
TEST(JsonLine, UrlGivesBackThePathsExactBytes)
{
    const QByteArray paths[] = {
        "/m/caf\xe9.wav",
        "/m/caf\xe8.wav",
        "/m/\xff\xfe/\xc3.wav", // a stray lead byte too
        "/m/100% sure #1?.wav",
        "/m/a b/\"q\"\nline\\.wav",
        "/m/Caf\xc3\xa9/\xe6\x97\xa5.flac",
    };
    for (const QByteArray& bytes : paths) {
        const QString path = LocalPath::fromBytes(bytes);
        for (const Result<TrackAnalysis>& r : {Result<TrackAnalysis>(TrackAnalysis{}), Result<TrackAnalysis>(ZovraError::unreadable)}) {
            const QString url = parsed(JsonLine::line(path, r)).value("url").toString();
            ASSERT_TRUE(url.startsWith("file:///")) << url.toStdString();
            EXPECT_EQ(QByteArray::fromPercentEncoding(url.mid(7).toLatin1()), bytes) << url.toStdString();
            // Only visible ASCII may appear in the URL, which also means toLatin1 above loses
            // nothing.
            for (const QChar c : url)
                EXPECT_TRUE(c.unicode() > 0x20 && c.unicode() < 0x7f) << url.toStdString();
        }
    }
    const auto pathOf = [](const QByteArray& bytes) {
        return parsed(JsonLine::line(LocalPath::fromBytes(bytes), ZovraError::unreadable)).value("path").toString();
    };
    EXPECT_EQ(pathOf(paths[0]), QString::fromUtf8("/m/caf\uFFFD.wav")) << "the text is readable";
    // The two names differ in a single byte, 0xe9 against 0xe8. Neither forms valid UTF-8 before
    // the dot, so both turn into the same replacement character.
    EXPECT_EQ(pathOf(paths[0]), pathOf(paths[1])) << "and the same for both";
}

} // namespace

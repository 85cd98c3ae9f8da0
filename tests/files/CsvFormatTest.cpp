/*
 * Compares CsvFormat's header and rows with literal bytes, so a change in column order, quoting,
 * rounding or line ending fails here. Each row starts as a TrackAnalysis built by the analysis
 * helper and passes through CsvFormat::line together with a path and a tempo factor. Nothing is
 * written to disk.
 */
#include "files/CsvFormat.h"
#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// Key strength is fixed because no column shows it.
TrackAnalysis analysis(Key key, Key alt, double bpm, double duration)
{
    TrackAnalysis a;
    a.key = key;
    a.keyStrength = 0.8;
    a.alt = alt;
    a.bpm = bpm;
    a.duration = duration;
    return a;
}

TEST(CsvFormat, HeaderIsExactWithOneLineFeed)
{
    EXPECT_EQ(CsvFormat::header(), QByteArray("File,Key,Wheel,BPM,Alt Key,Length,Path\n"));
}

TEST(CsvFormat, LinesAreByteExact)
{
    const TrackAnalysis aMinor = analysis({9, Mode::minor}, {0, Mode::major}, 128.0, 205);
    // 59.5 s rounds up to 60 and must carry into the minutes, giving 1:00 and not 0:60.
    const TrackAnalysis fSharp = analysis({6, Mode::major}, {3, Mode::minor}, 64.0, 59.5);
    struct Case {
        const char* name;
        QString path;
        TrackAnalysis a;
        double factor;
        QByteArray expected;
    };
    const Case cases[] = {
        {"plain", "/Music/Intro.mp3", aMinor, 1.0,
         "\"Intro.mp3\",Am,8A,128,C,3:25,\"/Music/Intro.mp3\"\n"},
        // the factor touches the BPM column only
        {"doubled", "/Music/Intro.mp3", fSharp, 2.0,
         "\"Intro.mp3\",F#,2B,128,D#m,1:00,\"/Music/Intro.mp3\"\n"},
        {"halved", "/Music/Intro.mp3", analysis({9, Mode::minor}, {0, Mode::major}, 123.0, 205), 0.5,
         "\"Intro.mp3\",Am,8A,61.5,C,3:25,\"/Music/Intro.mp3\"\n"},
        // inner quotes doubled in both quoted columns, the rest left alone
        {"quotes", "/M/The \"Best\"/Say \"Hi\".wav", aMinor, 1.0,
         "\"Say \"\"Hi\"\".wav\",Am,8A,128,C,3:25,\"/M/The \"\"Best\"\"/Say \"\"Hi\"\".wav\"\n"},
        {"comma and line break", "/M/a,b/c,d\ne.flac", aMinor, 1.0,
         "\"c,d\ne.flac\",Am,8A,128,C,3:25,\"/M/a,b/c,d\ne.flac\"\n"},
        // UTF-8, no byte-order mark, nothing escaped
        {"non-ASCII", QString::fromUtf8("/M/Caf\u00e9/\u65e5\u672c \u00d1.m4a"), aMinor, 1.0,
         QByteArray("\"\u65e5\u672c \u00d1.m4a\",Am,8A,128,C,3:25,\"/M/Caf\u00e9/\u65e5\u672c \u00d1.m4a\"\n")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvFormat::line(c.path, c.a, c.factor), c.expected) << c.name;
}

TEST(CsvFormat, NoTempoShowsZero)
{
    // Without a tempo the column holds 0 and is not left empty, and the factor 2.0 leaves it so.
    // 1.6 s rounds to 2 and is padded to 0:02.
    EXPECT_EQ(CsvFormat::line("/x.wav", analysis({0, Mode::major}, {9, Mode::minor}, 0, 1.6), 2.0),
              QByteArray("\"x.wav\",C,8B,0,Am,0:02,\"/x.wav\"\n"));
}

} // namespace

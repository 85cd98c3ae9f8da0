#include "files/LocalPath.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <random>

namespace {

// Each invalid byte shows as one escape, U+DC00 + byte.
QString escape(unsigned char byte) { return QString(QChar(char16_t(0xDC00 + byte))); }

TEST(LocalPath, BytesDecodeAsUtf8WhereValidAndByteByByteWhereNot)
{
    struct Case {
        const char* name;
        QByteArray in;
        QString decoded;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii", "/music/a.wav", "/music/a.wav"},
        {"two, three and four bytes", "/\xc3\x9c/\xe6\x97\xa5/\xf0\x9f\x8e\xb5",
         QString::fromUtf8("/\u00dc/\u65e5/") + QChar(0xD83C) + QChar(0xDFB5)},
        {"Latin-1 e acute", "caf\xe9.wav", "caf" + escape(0xe9) + ".wav"},
        {"truncated two bytes", "a\xc3", "a" + escape(0xc3)},
        {"truncated three bytes", "\xe6\x97.wav", escape(0xe6) + escape(0x97) + ".wav"},
        {"truncated four bytes", "\xf0\x9f\x8e", escape(0xf0) + escape(0x9f) + escape(0x8e)},
        {"overlong slash", "\xc0\xaf", escape(0xc0) + escape(0xaf)},
        {"overlong three bytes", "\xe0\x80\xaf", escape(0xe0) + escape(0x80) + escape(0xaf)},
        {"encoded surrogate", "\xed\xa0\x80", escape(0xed) + escape(0xa0) + escape(0x80)},
        {"encoded escape", "\xed\xb3\xa9", escape(0xed) + escape(0xb3) + escape(0xa9)},
        {"past U+10FFFF", "\xf4\x90\x80\x80", escape(0xf4) + escape(0x90) + escape(0x80) + escape(0x80)},
        {"lone continuation then valid", "\x80\xc3\xa9", escape(0x80) + QString::fromUtf8("\u00e9")},
        {"lone top bytes", "\xfe\xff", escape(0xfe) + escape(0xff)},
        // U+FEFF, which QString::fromUtf8 drops where its input begins
        {"a byte order mark first", "\xef\xbb\xbfsong.wav", QChar(0xFEFF) + QString("song.wav")},
        {"two byte order marks", "\xef\xbb\xbf\xef\xbb\xbf", QString(2, QChar(0xFEFF))},
        {"a byte order mark after a broken byte", "caf\xe9\xef\xbb\xbf.wav", "caf" + escape(0xe9) + QChar(0xFEFF) + ".wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocalPath::fromBytes(c.in), c.decoded);
        EXPECT_EQ(LocalPath::toBytes(c.decoded), c.in);
    }
    // A line of --files-from can be this long: the marks are taken one after
    // another, not one call deeper each.
    const QByteArray marks = QByteArray("\xef\xbb\xbf").repeated(1 << 20);
    EXPECT_EQ(LocalPath::fromBytes(marks), QString(1 << 20, QChar(0xFEFF)));
}

TEST(LocalPath, EveryByteStringComesBackExactly)
{
    std::mt19937 random(20240611);
    // Half the bytes high, so that valid and broken sequences of every length meet.
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 20000; ++round) {
        QByteArray in;
        for (int i = length(random); i > 0; --i)
            in += char(byte(random));
        const QString decoded = LocalPath::fromBytes(in);
        ASSERT_EQ(LocalPath::toBytes(decoded), in) << in.toHex().toStdString();
        ASSERT_EQ(LocalPath::fromFileSystem(LocalPath::toFileSystem(decoded)), decoded);
        // Shown text holds no escapes: its UTF-8 is valid through and through.
        const QByteArray shown = LocalPath::displayable(decoded).toUtf8();
        ASSERT_EQ(LocalPath::fromBytes(shown), QString::fromUtf8(shown));
    }
}

TEST(LocalPath, TextWithoutEscapesIsPlainUtf8)
{
    // A valid pair whose low half lies in the escape range is a character, not an escape.
    const QString pair = QString(QChar(0xD800)) + QChar(0xDC80); // U+10080
    for (const QString& text : {QString::fromUtf8("/m/\u00dcber \u65e5.wav"), pair}) {
        EXPECT_EQ(LocalPath::toBytes(text), text.toUtf8());
        EXPECT_EQ(LocalPath::displayable(text), text);
    }
}

TEST(LocalPath, DisplayableShowsEachEscapedByteAsAReplacementCharacter)
{
    EXPECT_EQ(LocalPath::displayable(LocalPath::fromBytes("/m/caf\xe9\xe8.wav")),
              QString::fromUtf8("/m/caf\ufffd\ufffd.wav"));
}

TEST(LocalPath, FileUrlsCarryThePathsOwnBytes)
{
    struct Case {
        const char* url;
        QByteArray path;
    };
    const Case cases[] = {
        {"file:///m/caf%E9.wav", "/m/caf\xe9.wav"},
        {"file:///m/%C3%9Cber%20two.wav", "/m/\xc3\x9c"
                                          "ber two.wav"},
        {"file:///m/My%20Set%20%231/a,(b).mp3", "/m/My Set #1/a,(b).mp3"},
        {"file://server/share/x.wav", "//server/share/x.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(LocalPath::toBytes(LocalPath::fromUrl(QUrl(c.url))), c.path);
    }
    EXPECT_TRUE(LocalPath::fromUrl(QUrl("https://example.invalid/a.wav")).isEmpty());

    // The way back: valid names give what Qt gives, broken ones their bytes.
    const QString plain = QString::fromUtf8("/m/My Set #1/\u00dc, (live) 100%?.mp3");
    EXPECT_EQ(LocalPath::toUrl(plain), QUrl::fromLocalFile(plain));
    EXPECT_EQ(LocalPath::toUrl(LocalPath::fromBytes("/m/caf\xe9.wav")).toEncoded(), "file:///m/caf%E9.wav");
}

// Relative names are taken from the working folder, those that Qt would take
// for its embedded resources (":name") too: to the system they are names like
// any other.
TEST(LocalPath, RelativeNamesAreTakenFromTheWorkingFolder)
{
    const QString folder = LocalPath::currentFolder();
    ASSERT_TRUE(folder.startsWith(u'/'));
    const struct {
        const char* path;
        bool absolute;
        QString made;
    } cases[] = {
        {"/m/a.wav", true, "/m/a.wav"},
        {"/", true, "/"},
        {"a.wav", false, folder + "/a.wav"},
        {"./sub/a.wav", false, folder + "/sub/a.wav"},
        {":intro.wav", false, folder + "/:intro.wav"},
        {":/set/a.mp3", false, folder + "/:/set/a.mp3"},
        {"", false, folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LocalPath::isAbsolute(c.path), c.absolute);
        EXPECT_EQ(QDir::cleanPath(LocalPath::absolute(c.path)), c.made);
    }
}

// A cleaned path has no ".", "..", repeated or trailing slash left, however
// they meet, and cleaning it again changes nothing: paths compared as keys
// (the same file named twice) or checked for cleanliness rely on it.
TEST(LocalPath, CleanLeavesNothingToCleanAgain)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/m/./set//a.wav", "/m/set/a.wav"},
        {"/m/set/../a.wav", "/m/a.wav"},
        {"/.//a.wav", "/a.wav"},
        {"//.//m//a.wav", "/m/a.wav"},
        {"/..//", "/.."},
        {"/../..//", "/../.."},
        {"/m/set/", "/m/set"},
        {"/", "/"},
        {"a/./b", "a/b"},
    };
    for (const auto& [path, cleaned] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(LocalPath::clean(path), QString(cleaned));
        EXPECT_EQ(LocalPath::clean(LocalPath::clean(path)), QString(cleaned));
    }
}

} // namespace

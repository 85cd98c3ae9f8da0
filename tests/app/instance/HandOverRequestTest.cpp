/*
 * Checks the bytes in which a launch hands its paths and activation token to the running window.
 * Encoded requests go through declaredPayload for the header and decodePayload for the rest, and
 * must come back unchanged apart from an unusable token. Handmade headers and payloads then probe
 * what each step refuses, and a last table sets the bounds of a usable token.
 */
#include "app/instance/HandOverRequest.h"

#include "files/LocalPath.h"
#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::Literals::StringLiterals;
using HandOverRequest::Request;

// What a launch encodes the window decodes as it was, byte for byte, the token
// only when the window may use it.
TEST(HandOverRequest, DecodesWhatALaunchEncodes)
{
    const struct {
        const char* name;
        QStringList paths;
        QByteArray token;
        QByteArray expectedToken;
    } cases[] = {
        {"nothing, only the window in front", {}, {}, {}},
        {"paths and a token", {"/music/a.wav", "/music/Sets/b c.flac"}, "host-12-3_TIME99", "host-12-3_TIME99"},
        {"names that are not UTF-8", {LocalPath::fromBytes("/music/caf\xe9.wav"), QString::fromUtf8("/m/\u00dcber.mp3")}, {}, {}},
        {"an empty path keeps its place", {"/a.wav", "", "/b.wav"}, {}, {}},
        {"an unusable token is not sent, the paths are", {"/a.wav"}, "two words", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray request = HandOverRequest::encode(c.paths, c.token);
        const std::optional<qint64> declared = HandOverRequest::declaredPayload(request);
        ASSERT_TRUE(declared);
        // The declared length counts only what follows the header. For "/a.wav" with its token
        // dropped that is 1 byte ending the empty token plus 7 for the path and its zero, so 8.
        ASSERT_EQ(HandOverRequest::headerBytes + *declared, request.size());
        const std::optional<Request> decoded =
            HandOverRequest::decodePayload(QByteArrayView(request).sliced(HandOverRequest::headerBytes));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->paths, c.paths);
        EXPECT_EQ(decoded->activationToken, c.expectedToken);
    }
}

TEST(HandOverRequest, RefusesHeadersAndPayloadsOfNoLaunchOfOurs)
{
    const QByteArray tag = QByteArray::fromHex("5a4f5635");
    // The length is big-endian: 00 00 01 02 is 1 * 256 + 2 = 258.
    EXPECT_EQ(HandOverRequest::declaredPayload(tag + QByteArray::fromHex("00000102")), 258);
    // The largest length must come back positive, not as -1, and reading the header sets no cap of
    // its own.
    EXPECT_EQ(HandOverRequest::declaredPayload(tag + QByteArray::fromHex("ffffffff")), 0xffffffffLL);
    // In turn: no bytes, a length one byte short, another tag, and eight bytes that do not start
    // with the tag.
    for (const QByteArray& header : {QByteArray(), tag + "\0\0\0"_ba, QByteArray::fromHex("5a4f563400000007"),
                                     QByteArray(8, '\x7f')})
        EXPECT_FALSE(HandOverRequest::declaredPayload(header)) << header.toHex().toStdString();

    // Token and paths each need a closing zero: the first two payloads never end their token, the
    // third ends it but not its path.
    for (const QByteArray& payload : {QByteArray(), "a.wav"_ba, "\0a.wav"_ba})
        EXPECT_FALSE(HandOverRequest::decodePayload(payload)) << payload.toHex().toStdString();
    // One zero byte is the smallest valid payload, an empty token and no paths. The _ba literal
    // keeps that byte, which a plain C string would lose.
    const std::optional<Request> bare = HandOverRequest::decodePayload("\0"_ba);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->activationToken.isEmpty());
    EXPECT_TRUE(bare->paths.isEmpty());
    // Decoding checks the token again rather than relying on the sender, and a bad one costs only
    // itself, not the paths.
    const std::optional<Request> badToken = HandOverRequest::decodePayload("new\nline\0/a.wav\0"_ba);
    ASSERT_TRUE(badToken);
    EXPECT_TRUE(badToken->activationToken.isEmpty());
    EXPECT_EQ(badToken->paths, QStringList{"/a.wav"});
}

TEST(HandOverRequest, UsableTokensArePrintableAsciiWithoutQuotingAndShort)
{
    // An empty token counts as usable, and 1024 bytes is the longest length accepted.
    const struct {
        QByteArray token;
        bool usable;
    } cases[] = {
        {"gnome-shell/zovra/2417-3-host_TIME98765", true},
        {"2b7cc1fa-8d4e-4a9e-b1b6-0c0ffee00001", true},
        {"", true},
        {QByteArray(1024, 'x'), true},
        {QByteArray(1025, 'x'), false},
        {"two words", false},
        {"quote\"d", false},
        {"back\\slash", false},
        {"new\nline", false},
        {"tab\there", false},
        {"del\x7f", false},
        {"caf\xc3\xa9", false},
        {"\xff", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HandOverRequest::isUsableToken(c.token), c.usable) << c.token.left(40).toStdString();
}

} // namespace

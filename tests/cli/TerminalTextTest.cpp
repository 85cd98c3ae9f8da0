#include "cli/TerminalText.h"

#include "files/LocalPath.h"
#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalText, ControlsAndStrayBytesAreEscapedEverythingElseKept)
{
    struct Case {
        QString text;
        QByteArray expected;
    };
    const Case cases[] = {
        {QString::fromUtf8("/music/Caf\u00e9 \u65e5\u672c \U0001F3B5.wav"), "/music/Caf\u00e9 \u65e5\u672c \U0001F3B5.wav"},
        {"a\x1b]0;new title\x07.wav", "a\\x1b]0;new title\\x07.wav"}, // retitles the window
        {"\x1b[2J.wav", "\\x1b[2J.wav"},                              // clears the screen
        {"a\rb\nc\td", "a\\rb\\nc\\td"},                              // forges lines
        {"\x7f\x01", "\\x7f\\x01"},
        {QString(QChar(0x9B)) + "2J", "\\xc2\\x9b2J"},                  // C1 control sequence introducer
        {"back\\slash", "back\\\\slash"},                               // so that an escape is never ambiguous
        {LocalPath::fromBytes("caf\xe9\xff.wav"), "caf\\xe9\\xff.wav"}, // not UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalText::escaped(c.text), c.expected) << c.expected.toStdString();
}

} // namespace

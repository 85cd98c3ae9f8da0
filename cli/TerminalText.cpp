/*
 * Turns text into UTF-8 with controls spelled out, walking it by UTF-16 unit; escapedLine decodes
 * its bytes and goes through escaped.
 */
#include "cli/TerminalText.h"

namespace TerminalText {

namespace {

void appendHex(QByteArray& out, unsigned char byte)
{
    // Padding keeps two digits, so byte 7 gives \x07.
    out += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
}

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QByteArray escaped(const QString& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // The post-increment slices from the high half, then skips the low one.
            out += QStringView(text).sliced(i++, 2).toUtf8();
        } else if (QChar::isSurrogate(c)) {
            // The low byte is the stray one: U+DCFF gives \xff.
            appendHex(out, (unsigned char)(c & 0xFF)); // LocalPath keeps a stray byte as U+DC00 + byte
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c == u'\\') {
            // Doubled so that a backslash and n in a name differ from an escaped line feed.
            out += "\\\\";
        } else if (isControl(c)) {
            // C1 controls take two bytes: U+009B gives \xc2\x9b.
            for (const char byte : QStringView(text).sliced(i, 1).toUtf8())
                appendHex(out, (unsigned char)byte);
        } else {
            out += QStringView(text).sliced(i, 1).toUtf8();
        }
    }
    return out;
}

QByteArray escapedLine(const QByteArray& utf8)
{
    // Only the last line feed is set aside; earlier ones become \n.
    const bool ended = utf8.endsWith('\n');
    return escaped(QString::fromUtf8(ended ? utf8.chopped(1) : utf8)) + (ended ? "\n" : "");
}

} // namespace TerminalText

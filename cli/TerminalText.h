#pragma once

#include <QByteArray>
#include <QString>

// Text for standard error, where a terminal acts on control characters: a
// file name holding ESC ] 0; or a carriage return could retitle the window,
// clear the screen or forge a line. Line feed, carriage return and tab become
// \n, \r and \t, the other C0 and C1 controls and DEL \xHH for each of their
// UTF-8 bytes, a backslash \\, and each byte of a name that is not UTF-8
// (LocalPath's escapes) \xHH. Everything else is UTF-8 as it is.
namespace TerminalText {

QByteArray escaped(const QString& text);

// A line of UTF-8 text bound for a terminal (a result): escaped as above,
// but for the line feed that ends it.
QByteArray escapedLine(const QByteArray& utf8);

} // namespace TerminalText

#pragma once

#include <QString>
#include <QStringList>

#include <variant>

// The paths of --files-from: one a line, or each ended by NUL (--null, as
// `find -print0` writes them, for names that hold a line feed). A line is
// taken byte for byte, spaces and a carriage return included; empty lines
// are skipped.
namespace PathList {

// Why the list could not be read: the system's reason, or NUL bytes in a
// list of lines.
struct Unreadable {
    QString reason;
};

// `list` is a path, or "-" for standard input.
std::variant<QStringList, Unreadable> read(const QString& list, bool nullSeparated);

// The paths in a list's bytes.
QStringList split(const QByteArray& bytes, bool nullSeparated);

} // namespace PathList

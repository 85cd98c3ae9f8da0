#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Readable failure messages for Qt texts (found by argument-dependent lookup).
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

/*
 * Formats the wheel codes that neighbour a key as one line of text.
 */
#include "CompatibleKeys.h"

QString compatibleKeysText(int number, bool minor)
{
    const QChar same = minor ? u'A' : u'B';
    const QChar other = minor ? u'B' : u'A';
    // Adding 10 before the remainder steps back by one: 8 gives 7, and 1 gives 12.
    const int previous = (number + 10) % 12 + 1;
    const int next = number % 12 + 1;
    return QStringLiteral("%1%2 %3%2 %4%5").arg(previous).arg(same).arg(next).arg(number).arg(other);
}

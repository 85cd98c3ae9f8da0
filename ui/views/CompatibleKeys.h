#pragma once

#include <QString>

// The keys that mix well with the key at wheel `number` (1-12) on the minor
// ("A") or major ("B") ring, as shown: the previous and next number on the
// same ring (wrapping 12 and 1), then the same number on the other ring.
// 8 minor gives "7A 9A 8B".
QString compatibleKeysText(int number, bool minor);

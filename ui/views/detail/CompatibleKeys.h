#pragma once

#include "notation/Key.h"

#include <QString>

// The wheel codes of the keys that mix well with `key`, as shown: "7A 9A 8B"
// for A minor (8A).
QString compatibleKeysText(Key key);

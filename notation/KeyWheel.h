#pragma once

#include "notation/Key.h"

#include <array>

// The twelve-position key wheel, where neighbours are a fifth apart, "A" is
// the minor ring, "B" the major ring, and relative keys share a number
// (C major 8B, A minor 8A). A pitch class outside 0-11 is a caller's error.
namespace KeyWheel {

inline constexpr int positions = 12;

struct Position {
    int number = 1; // 1-12
    char letter = 'B';
    friend bool operator==(const Position&, const Position&) = default;
};

Position position(Key key);

// The key at `number` on the ring of `mode`, the inverse of position for
// 1-12; other numbers wrap (0 acts as 12, 13 as 1).
Key keyAt(int number, Mode mode);

// The keys that mix well with `key`, in the order shown: the previous and
// the next number on the same ring (wrapping 12 and 1), then the same number
// on the other ring. 8A gives 7A, 9A, 8B. Never `key` itself, and `a` is
// among b's compatible keys exactly when `b` is among a's.
std::array<Key, 3> compatibleKeys(Key key);

} // namespace KeyWheel

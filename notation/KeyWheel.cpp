#include "notation/KeyWheel.h"

namespace KeyWheel {

namespace {

Mode otherMode(Mode mode) { return mode == Mode::minor ? Mode::major : Mode::minor; }

} // namespace

Position position(Key key)
{
    const bool minor = key.mode == Mode::minor;
    // A minor key sits where its relative major (9 semitones up) sits.
    const int p = minor ? key.pitchClass - 9 : key.pitchClass;
    const int fifths = ((p * 7) % 12 + 12) % 12; // place on the circle of fifths from C
    return {(fifths + 7) % 12 + 1, minor ? 'A' : 'B'};
}

Key keyAt(int number, Mode mode)
{
    const int relativeShift = mode == Mode::minor ? 9 : 0;
    return {(relativeShift + ((number + 4) % 12) * 7) % 12, mode};
}

std::array<Key, 3> compatibleKeys(Key key)
{
    const int number = position(key).number;
    const int previous = (number + positions - 2) % positions + 1;
    const int next = number % positions + 1;
    return {keyAt(previous, key.mode), keyAt(next, key.mode), keyAt(number, otherMode(key.mode))};
}

} // namespace KeyWheel

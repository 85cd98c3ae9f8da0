#pragma once

enum class Mode {
    major,
    minor,
};

// A musical key: its root as a pitch class (0-11, 0 = C) and its mode. The
// engine finds one, notation names it and places it on the key wheel.
struct Key {
    int pitchClass = 0;
    Mode mode = Mode::major;
    friend bool operator==(const Key&, const Key&) = default;
};

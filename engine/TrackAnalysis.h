#pragma once

#include <cstdint>

// The result of analysing one file: a plain value, copied freely.
struct TrackAnalysis {
    int64_t pitchClass = 0;    // key root, 0-11, 0 = C
    bool isMinor = false;
    double keyStrength = 0;    // 0...1
    int64_t altPitchClass = 0; // runner-up key root
    bool altIsMinor = false;
    double bpm = 0;            // unrounded; 0 = no tempo found
    double duration = 0;       // whole file in seconds, from the container header

    friend bool operator==(const TrackAnalysis&, const TrackAnalysis&) = default;
};

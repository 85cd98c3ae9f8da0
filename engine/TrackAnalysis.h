#pragma once

#include "notation/Key.h"

// The result of analysing one file: a plain value, copied freely.
struct TrackAnalysis {
    Key key;
    double keyStrength = 0; // 0...1
    Key alt;                // runner-up key
    double bpm = 0;         // unrounded; 0 = no tempo found
    double duration = 0;    // whole file in seconds, from the container header
    double tonality = 0;    // 0...1: near 0 for silence and noise, which have no key to speak of

    friend bool operator==(const TrackAnalysis&, const TrackAnalysis&) = default;
};

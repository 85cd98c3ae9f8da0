#pragma once

// The ways an analysis can end without a result. No payload, no text: the
// library treats the first two alike and the window shows one fixed message.
enum class ZovraError {
    unreadable = 0, // cannot be opened or decoded, or the decoder failed before any sample
    tooShort = 1,   // minSeconds of signal or less: fewer than minSamples decoded samples
    stopped = 2,    // its caller asked it to stop; says nothing about the file
};

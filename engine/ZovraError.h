#pragma once

// The two ways an analysis can fail. No payload, no text: the library treats
// both alike and the window shows one fixed message.
enum class ZovraError {
    unreadable = 0, // cannot be opened or decoded, or the decoder failed before any sample
    tooShort = 1,   // minSeconds of signal or less: fewer than minSamples decoded samples
};

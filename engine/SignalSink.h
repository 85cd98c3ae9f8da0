#pragma once

#include <span>

namespace Engine {

// Receives the analysis signal (mono, at sampleRate) block by block while a file
// is decoded, so that nothing needs to hold the whole signal.
class SignalSink {
public:
    // Called once before the first block with the length the container
    // states, in seconds (0 when it states none); only a hint for reserving.
    virtual void expect(double seconds) { (void)seconds; }
    // The next samples of the signal, all finite; blocks arrive in order and
    // never add up to more than maxSamples.
    virtual void take(std::span<const float> block) = 0;

protected:
    ~SignalSink() = default;
};

} // namespace Engine

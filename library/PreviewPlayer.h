#pragma once

// The one preview of a file: made for a file that can be played, started
// once, stopped or dropped. The store keeps at most one.
class PreviewPlayer {
public:
    virtual ~PreviewPlayer() = default;
    // Starts from the file's beginning; plays it once, no loop. Whether the
    // sound device took it is not reported.
    virtual void play() = 0;
    virtual void stop() = 0;
};

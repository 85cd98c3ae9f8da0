#pragma once

#include <functional>
#include <memory>

// The one preview of a file: made for a file that can be played, started
// once, stopped or dropped. The preview keeps at most one.
class PreviewPlayer {
public:
    // What an open of a file for a preview gives: the player, or null when
    // the file cannot be played.
    using Opened = std::function<void(std::unique_ptr<PreviewPlayer> player)>;

    virtual ~PreviewPlayer() = default;
    // Starts from the file's beginning; plays it once, no loop. Whether the
    // sound device took it is not reported.
    virtual void play() = 0;
    virtual void stop() = 0;
};

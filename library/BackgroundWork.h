#pragma once

#include <functional>

// Work that touches files for the main thread, done on threads of its own so
// that no file system can freeze the window: a dead network mount may keep a
// read or a write waiting for good. The threads belong to no object, so such
// a wait holds up neither the window nor the end of the process.
namespace BackgroundWork {

enum class Lane {
    // Opening files for the preview: several at once, so that one open stuck
    // on a dead mount does not stop the next.
    previews,
    // Writing exports: one at a time, in the order asked, so that two never
    // interleave.
    exports,
};

// Runs `work` on a thread of `lane`, then `done` on the calling thread (which
// runs an event loop: the main thread) in a later turn of its loop. The two
// share what they need through their captures; `done` checks that its
// receivers still exist.
void run(Lane lane, std::function<void()> work, std::function<void()> done);

// Waits until every `work` of the lane started so far has returned (not for
// the `done`s), for at most `milliseconds` unless negative; false when the
// time ran out first.
bool waitForDone(Lane lane, int milliseconds = -1);

} // namespace BackgroundWork

#pragma once

// The temporary files ReplacementFile has made and not yet renamed or
// removed, in a fixed table that a signal handler may read: an interrupted
// run (Ctrl+C, a logout's SIGHUP, a service manager's SIGTERM) then removes
// them before it ends, leaving the targets as they were. The handler only
// loads atomics and calls unlink(2), both async-signal-safe.
//
// A temporary made while the table is full, or left by SIGKILL or a crash,
// stays; ReplacementFile::removeLeftovers recognises it later.
namespace PendingTemporaries {

// Notes `path` (absolute or relative to the working folder at the signal);
// the slot to forget it by, or -1 when the table is full or the path too long.
int add(const char* path);

// Forgets the slot's path, once it has been renamed or removed.
void forget(int slot);

// SIGINT, SIGTERM and SIGHUP remove every pending temporary, then end the
// process by the same signal, as if it had not been caught.
void removeOnInterrupt();

} // namespace PendingTemporaries

#include "files/PendingTemporaries.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace PendingTemporaries {

namespace {

// One temporary per file being replaced: zovra-cli replaces one file at a
// time, the window one export at a time; the rest is room to spare.
constexpr int kSlots = 16;

enum State : int {
    free,
    filling,  // its owner is writing the path
    pending,  // the path names a temporary
    removing, // a signal handler took it; the process is ending
};

struct Slot {
    std::atomic<int> state{free};
    char path[PATH_MAX];
};

std::array<Slot, kSlots> slots;

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use lock-free atomics");

void removeAll(int signal)
{
    for (Slot& slot : slots) {
        int expected = pending;
        if (slot.state.compare_exchange_strong(expected, removing, std::memory_order_acquire))
            ::unlink(slot.path);
    }
    // SA_RESETHAND restored the default action; the signal stays blocked
    // until this handler returns, and then ends the process.
    ::raise(signal);
}

} // namespace

int add(const char* path)
{
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = free;
        if (slots[std::size_t(i)].state.compare_exchange_strong(expected, filling, std::memory_order_acquire)) {
            std::memcpy(slots[std::size_t(i)].path, path, length + 1);
            slots[std::size_t(i)].state.store(pending, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void forget(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    // A handler that took the slot first is ending the process; the slot
    // stays its own.
    int expected = pending;
    slots[std::size_t(slot)].state.compare_exchange_strong(expected, free, std::memory_order_release);
}

void removeOnInterrupt()
{
    struct sigaction action {};
    action.sa_handler = removeAll;
    sigemptyset(&action.sa_mask);
    // Each of the three waits for the handler that runs; none is caught twice.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the process was started ignoring (nohup) stays ignored.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace PendingTemporaries

#pragma once

// QThreadPool::start() queues a runnable under the pool's mutex and the
// pool's thread takes it under the same mutex: whatever the starting thread
// did before is done before the runnable runs. Debian's Qt is not built for
// ThreadSanitizer, which cannot see that mutex; these tell it of the hand-over
// at `key`, so that it judges what the runnable does against everything else.
// They compile to nothing in other builds.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZOVRA_THREAD_SANITIZER
#endif
#endif

#ifdef ZOVRA_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace PoolHandOver {

// Just before QThreadPool::start().
inline void give([[maybe_unused]] const void* key)
{
#ifdef ZOVRA_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(key));
#endif
}

// First thing in the runnable, before it reads anything it was given.
inline void take([[maybe_unused]] const void* key)
{
#ifdef ZOVRA_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(key));
#endif
}

} // namespace PoolHandOver

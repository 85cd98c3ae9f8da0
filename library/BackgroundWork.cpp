#include "library/BackgroundWork.h"

#include "library/PoolHandOver.h"

#include <QObject>
#include <QThreadPool>

namespace {

// Several previews at once: each is a user's click, so a handful of opens
// stuck on a dead mount is already a lot.
constexpr int previewThreads = 8;

QThreadPool& poolOf(BackgroundWork::Lane lane)
{
    // Never destroyed: a destroyed pool would wait for a stuck thread, and
    // the process's end must not.
    static QThreadPool* const previews = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(previewThreads);
        return pool;
    }();
    static QThreadPool* const exports = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(1); // one thread: first come, first written
        return pool;
    }();
    return lane == BackgroundWork::Lane::exports ? *exports : *previews;
}

// Where each work is handed to its lane's thread: an address the thread can
// name before it reads the work's closure.
constexpr char handOver = 0;

} // namespace

void BackgroundWork::run(Lane lane, std::function<void()> work, std::function<void()> done)
{
    // Lives on the calling thread until `done` has run there; only that task
    // deletes it, so the worker may always post to it.
    auto* relay = new QObject;
    std::function<void()> task = [relay, work = std::move(work), done = std::move(done)]() mutable {
        PoolHandOver::take(&handOver);
        work();
        QMetaObject::invokeMethod(
            relay,
            [relay, done = std::move(done)] {
                done();
                relay->deleteLater();
            },
            Qt::QueuedConnection);
    };
    PoolHandOver::give(&handOver);
    poolOf(lane).start(std::move(task));
}

bool BackgroundWork::waitForDone(Lane lane, int milliseconds)
{
    return poolOf(lane).waitForDone(milliseconds);
}

#include "library/MainThreadInbox.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Tasks posted from workers run on the inbox's thread in the order posted,
// and a long backlog yields to other events instead of holding the thread.
TEST(MainThreadInbox, RunsInOrderOnItsThreadAndYieldsToOtherEvents)
{
    MainThreadInbox inbox;
    constexpr int count = 40;
    std::vector<int> ran;
    bool offThread = false;
    int otherEventAt = -1;
    std::thread worker([&] {
        for (int i = 0; i < count; ++i) {
            inbox.post([&, i] {
                offThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
                ran.push_back(i);
                // 40 x 2 ms: five times the time a drain may take at once.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            });
        }
    });
    worker.join();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { otherEventAt = int(ran.size()); }, Qt::QueuedConnection);

    ASSERT_TRUE(eventually([&] { return int(ran.size()) == count; }));
    std::vector<int> expected(count);
    for (int i = 0; i < count; ++i)
        expected[i] = i;
    EXPECT_EQ(ran, expected);
    EXPECT_FALSE(offThread);
    EXPECT_GT(otherEventAt, 0);
    EXPECT_LT(otherEventAt, count);
}

} // namespace

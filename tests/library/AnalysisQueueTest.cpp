#include "tests/library/StoreFixture.h"

#include "library/AnalysisJob.h"
#include "files/AnalysisWorkers.h"

#include <QSignalSpy>
#include <QThread>

namespace {

using AnalysisQueue = StoreFixture;

// The width is the core count minus two with a floor of two: 3 cores would give 1 and are raised
// to 2, while 6 give 4.
TEST(AnalysisQueueWidth, LeavesTwoCoresFreeButRunsAtLeastTwo)
{
    const std::pair<int, int> coresToWidth[] = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {6, 4}, {8, 6}, {10, 8}};
    for (const auto& [cores, width] : coresToWidth)
        EXPECT_EQ(Store::queueWidthFor(cores), width) << cores << " cores";
}

TEST_F(AnalysisQueue, RunsAtMostTheWidthAtOnceInListOrder)
{
    const int width = m_store->queueWidth();
    EXPECT_EQ(width, Store::queueWidthFor(QThread::idealThreadCount()));
    QStringList expected;
    QStringList paths;
    for (int i = 0; i < width + 4; ++i) {
        // Padding to two digits makes the text sort below agree with the list order; without it
        // t10 would sort before t2.
        expected << QString("t%1.wav").arg(i, 2, 10, QChar(u'0'));
        paths << file(expected.last());
    }
    m_store->add(paths);

    ASSERT_TRUE(eventually([&] { return m_services.analyzer->started().size() == width; }));
    QTest::qWait(50); // room for a wrongly started extra job to show up
    // The first ones start together, so they may reach the analyser in any order.
    QStringList first = m_services.analyzer->started();
    first.sort();
    EXPECT_EQ(first, expected.mid(0, width));
    EXPECT_EQ(m_store->tracks()[0]->state(), Track::State::analyzing);
    // Index width is the first track past the running ones: with a width of 2, t00 and t01 are
    // analysing and t02 waits. The pending count covers both kinds.
    EXPECT_EQ(m_store->tracks()[width]->state(), Track::State::queued);
    EXPECT_EQ(m_store->pendingCount(), width + 4);

    // Each freed worker takes the oldest waiting job.
    for (int i = 0; i < 4; ++i) {
        // Releasing one job and waiting for the start it causes makes the last entry certain: with
        // a width of 2, t00 lets in t02, then t01 lets in t03.
        m_services.analyzer->release(expected[i]);
        ASSERT_TRUE(eventually([&] { return m_services.analyzer->started().size() == width + i + 1; }));
        EXPECT_EQ(m_services.analyzer->started().last(), expected[width + i]);
    }
    ASSERT_TRUE(finishAnalyses());
    EXPECT_EQ(m_services.analyzer->started().size(), expected.size());
    EXPECT_EQ(m_services.analyzer->maxRunning(), width);
}

TEST_F(AnalysisQueue, FinishedAnalysisReachesTheTrackAndNotifiesTheStore)
{
    m_store->add({file("good.wav"), file("bad.wav")});
    Track* good = m_store->tracks()[0].get();
    Track* bad = m_store->tracks()[1].get();
    // Both have started (the queue is at least two wide): no state change of
    // theirs is still on its way but the ones this test causes.
    ASSERT_TRUE(eventually([&] {
        return good->state() == Track::State::analyzing && bad->state() == Track::State::analyzing;
    }));
    QSignalSpy changedSpy(m_store.get(), &Store::changed);
    QSignalSpy goodSpy(good, &Track::stateChanged);
    // What a listener of the track reads as it tells of its end.
    QList<int> pendingSeen;
    QObject::connect(bad, &Track::stateChanged, [&] { pendingSeen << m_store->pendingCount(); });

    m_services.analyzer->release("bad.wav");
    ASSERT_TRUE(eventually([&] { return changedSpy.count() == 1; }));
    EXPECT_EQ(bad->state(), Track::State::failed);
    EXPECT_EQ(m_store->pendingCount(), 1);
    EXPECT_EQ(pendingSeen, QList<int>{1});
    EXPECT_EQ(goodSpy.count(), 0);

    m_services.analyzer->release("good.wav");
    ASSERT_TRUE(eventually([&] { return changedSpy.count() == 2; }));
    EXPECT_EQ(good->state(), Track::State::done);
    EXPECT_EQ(good->bpm(), 64.0);
    EXPECT_EQ(m_store->pendingCount(), 0);
}

// Analyses give the processor way to the window and the screen reader.
TEST_F(AnalysisQueue, AnalysesRunAtABackgroundPriority)
{
    m_store->add({file("a.wav"), file("b.wav"), file("c.wav")});
    ASSERT_TRUE(finishAnalyses());
    EXPECT_GE(m_services.analyzer->leastNice(), AnalysisWorkers::niceValue);
}

TEST_F(AnalysisQueue, EachTrackGoesThroughAnalyzingToItsEnd)
{
    m_store->add({file("a.wav")});
    Track* track = m_store->tracks()[0].get();
    QList<Track::State> seen;
    // Connecting after add() relies on state changes arriving through the event loop, which does
    // not run before finishAnalyses(); otherwise the change to analyzing could be missed.
    QObject::connect(track, &Track::stateChanged, [&] { seen << track->state(); });
    ASSERT_TRUE(finishAnalyses());
    EXPECT_EQ(seen, (QList<Track::State>{Track::State::analyzing, Track::State::done}));
}

TEST_F(AnalysisQueue, ClearWithdrawsWaitingJobsAndRunningOnesFinishUnseen)
{
    const int width = m_store->queueWidth();
    QStringList paths;
    for (int i = 0; i < width + 3; ++i)
        paths << file(QString("t%1.wav").arg(i));
    m_store->add(paths);
    const QList<std::shared_ptr<Track>> kept = m_store->tracks();
    ASSERT_TRUE(eventually([&] { return m_services.analyzer->started().size() == width; }));
    QSignalSpy tracksSpy(m_store.get(), &Store::tracksChanged);
    QSignalSpy changedSpy(m_store.get(), &Store::changed);

    m_store->clear();
    EXPECT_TRUE(m_store->tracks().isEmpty());
    EXPECT_EQ(m_store->pendingCount(), 0);

    m_services.analyzer->open();
    ASSERT_TRUE(eventually([&] { return kept[width - 1]->state() == Track::State::done; }));
    QTest::qWait(50); // a withdrawn job would start now
    EXPECT_EQ(m_services.analyzer->started().size(), width);
    for (int i = width; i < kept.size(); ++i)
        EXPECT_EQ(kept[i]->state(), Track::State::queued) << i;
    EXPECT_EQ(tracksSpy.count(), 1);  // the clear itself, nothing after
    EXPECT_EQ(changedSpy.count(), 2); // the clear and its emptied selection
    EXPECT_TRUE(m_store->tracks().isEmpty());
    EXPECT_EQ(m_store->pendingCount(), 0);
}

// A file removed while its analysis runs and added again is a new track with
// an analysis of its own: the old one's end counts for neither.
TEST_F(AnalysisQueue, OldAnalysisEndingAfterItsFileWasAddedAgainCountsForNeither)
{
    const int width = m_store->queueWidth();
    const QString song = file("again.wav");
    QStringList paths{song};
    for (int i = 1; i < width; ++i)
        paths << file(QString("hold%1.wav").arg(i)); // held to the end
    m_store->add(paths);
    ASSERT_TRUE(eventually([&] { return m_services.analyzer->started().size() == width; }));
    const std::shared_ptr<Track> old = m_store->tracks()[0];
    m_store->removeSelected();
    m_store->add({song}); // waits: every worker is busy
    const std::shared_ptr<Track> again = m_store->tracks().last();
    ASSERT_NE(again, old);
    int pendingAtOldEnd = -1;
    QObject::connect(old.get(), &Track::stateChanged, [&] {
        if (old->state() == Track::State::done)
            pendingAtOldEnd = m_store->pendingCount();
    });
    QSignalSpy changedSpy(m_store.get(), &Store::changed);

    m_services.analyzer->release("again.wav"); // the old one ends, then the new one runs
    ASSERT_TRUE(eventually([&] { return again->state() == Track::State::done; }));
    EXPECT_EQ(pendingAtOldEnd, width) << "the held ones and the new track";
    EXPECT_EQ(m_store->pendingCount(), width - 1);
    EXPECT_EQ(changedSpy.count(), 1) << "only the listed track's end counts";
}

TEST_F(AnalysisQueue, RemovedQueuedTrackIsNeverAnalysed)
{
    const int width = m_store->queueWidth();
    QStringList paths;
    for (int i = 0; i <= width; ++i)
        paths << file(QString("t%1.wav").arg(i));
    m_store->add(paths);
    const std::shared_ptr<Track> waiting = m_store->tracks().last();
    m_store->setSelection(waiting->id());
    m_store->removeSelected();
    ASSERT_EQ(waiting->state(), Track::State::queued);

    EXPECT_EQ(m_store->pendingCount(), width);

    ASSERT_TRUE(finishAnalyses());
    // Its job still runs off the list, to hand the track back to this thread,
    // but never reads the file.
    EXPECT_TRUE(eventually([&] { return waiting->state() == Track::State::failed; }));
    EXPECT_EQ(m_services.analyzer->started().size(), width);
    EXPECT_FALSE(m_services.analyzer->started().contains(QString("t%1.wav").arg(width)));
    EXPECT_EQ(m_store->tracks().size(), width);
    // Its end is not counted against the tracks still listed.
    EXPECT_EQ(m_store->pendingCount(), 0);
}

TEST_F(AnalysisQueue, TrackLeftOnlyToItsJobIsFreedOnTheMainThread)
{
    m_store->add({file("a.wav")});
    // The job must be running before the clear, or it would be withdrawn instead of being left as
    // the last holder.
    ASSERT_TRUE(eventually([&] { return m_services.analyzer->started().size() == 1; }));
    QThread* freedOn = nullptr;
    // Without a context object the lambda runs directly in the thread that destroys the track,
    // which is the thread to be recorded.
    QObject::connect(m_store->tracks()[0].get(), &QObject::destroyed, [&] { freedOn = QThread::currentThread(); });
    m_store->clear(); // the running job now holds the only reference

    m_services.analyzer->open();
    ASSERT_TRUE(eventually([&] { return freedOn != nullptr; }));
    EXPECT_EQ(freedOn, QCoreApplication::instance()->thread());
}

TEST_F(AnalysisQueue, WithdrawnJobsReleaseTheirTracks)
{
    const int width = m_store->queueWidth();
    QStringList paths;
    for (int i = 0; i <= width; ++i)
        paths << file(QString("t%1.wav").arg(i));
    m_store->add(paths);
    const std::weak_ptr<Track> waiting = m_store->tracks().last();
    ASSERT_TRUE(eventually([&] { return m_services.analyzer->started().size() == width; }));
    m_store->clear();
    QCoreApplication::processEvents();
    // The analyser is still closed, so the track was freed by the withdrawal and not by its job
    // having run.
    EXPECT_TRUE(waiting.expired());
}

// At exit a stuck analysis (a read that never returns) is given up on after
// the grace time instead of being waited for; waiting ones never start.
TEST_F(AnalysisQueue, FinishingGivesUpOnStuckAnalysesAfterTheGrace)
{
    const int width = m_store->queueWidth();
    QStringList paths;
    for (int i = 0; i <= width; ++i)
        paths << file(QString("t%1.wav").arg(i));
    m_store->add(paths);
    ASSERT_TRUE(eventually([&] { return m_services.analyzer->started().size() == width; }));

    EXPECT_FALSE(m_store->finishAnalyses(std::chrono::milliseconds(20)));

    m_services.analyzer->open();
    EXPECT_TRUE(m_store->finishAnalyses(std::chrono::seconds(30)));
    // Still the width: the waiting job did not start when the opened analyser freed the workers.
    EXPECT_EQ(m_services.analyzer->started().size(), width);
}

} // namespace

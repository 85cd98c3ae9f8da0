#include "tests/ui/views/ViewFixture.h"
#include "ui/views/speech/Announcer.h"
#include "ui/views/speech/Narrator.h"

#include <QSignalSpy>
#include <QWidget>

// What a screen reader hears from the announcer while the store changes out
// of the focus's way.
class NarratorTest : public ViewFixture {
protected:
    QStringList said() const
    {
        QStringList messages;
        for (const QList<QVariant>& call : m_said)
            messages << call.value(0).toString();
        return messages;
    }

    QWidget m_window;
    Announcer* m_announcer = new Announcer(&m_window);
    QSignalSpy m_said{m_announcer, &Announcer::said};
    bool m_rowHasFocus = false;
    Narrator m_narrator{*m_store, *m_announcer, [this] { return m_rowHasFocus; }};
};

TEST(NarratorTexts, ProgressEndAndTempo)
{
    EXPECT_EQ(Narrator::progressText(40, 150), "Analysed 40 of 150");
    EXPECT_EQ(Narrator::finishedText(150, 0), "All 150 files analysed");
    EXPECT_EQ(Narrator::finishedText(150, 1), "All 150 files analysed, 1 couldn't be read");
    EXPECT_EQ(Narrator::finishedText(3, 2), "All 3 files analysed, 2 couldn't be read");
    EXPECT_EQ(Narrator::finishedText(1, 0), "The file is analysed");
    EXPECT_EQ(Narrator::tempoText(32, 0.5), "Tempo 32 BPM, halved");
    EXPECT_EQ(Narrator::tempoText(128, 2.0), "Tempo 128 BPM, doubled");
    EXPECT_EQ(Narrator::tempoText(64, 1.0), "Tempo 64 BPM, as detected");
}

TEST_F(NarratorTest, EveryToastIsSaidAsItAppears)
{
    add({"a.wav"});
    m_said.clear();
    m_store->copy("Am 64");
    // Exports are written away from the main thread; each toast comes when
    // its write is done.
    m_services.exportTarget = m_root.filePath("out.csv");
    m_store->exportCSV();
    ASSERT_TRUE(eventually([this] { return !m_store->exporting(); }));
    m_services.exportTarget = m_root.filePath("missing/folder/out.csv");
    m_store->exportCSV();
    ASSERT_TRUE(eventually([this] { return !m_store->exporting(); }));
    m_services.toastTimer->fire(); // the toast going is not said
    EXPECT_EQ(said(), QStringList({"Copied  Am 64", "Exported", "Couldn't save"}));
}

TEST_F(NarratorTest, PlayAndStopAreSaid)
{
    add({"Intro.wav", "unplayable.wav"});
    m_said.clear();
    m_store->togglePlay();
    m_store->togglePlay();
    m_store->move(1);
    m_store->togglePlay();
    EXPECT_EQ(said(), QStringList({"Playing Intro", "Stopped", "Can't play"}));
}

TEST_F(NarratorTest, AddedFilesThenTheEndWithFailuresCounted)
{
    m_store->add({file("bad.wav"), file("ok.wav"), file("wait1.wav"), file("wait2.wav")});
    settle();
    // The count waits for the drop's other adds, then is said once.
    EXPECT_TRUE(said().isEmpty());
    ASSERT_TRUE(eventually([&] { return !said().isEmpty(); }));
    EXPECT_EQ(said(), QStringList({"4 files added"}));
    m_services.analyzer->release("wait1.wav");
    m_services.analyzer->release("wait2.wav");
    ASSERT_TRUE(eventually([&] { return m_store->pendingCount() == 0; }));
    EXPECT_EQ(said(), QStringList({"4 files added", "All 4 files analysed, 1 couldn't be read"}));

    // A clear is no end of analysis; files analysed before their count was
    // said are told by the end alone.
    m_store->clear();
    m_said.clear();
    add({"x.wav", "y.wav"});
    QTest::qWait(int(Narrator::settleTime.count()) + 200);
    EXPECT_EQ(said(), QStringList({"All 2 files analysed"}));
}

TEST_F(NarratorTest, TheSelectedRowsResultIsSaidWhileTheListHasTheFocus)
{
    add({"wait-a.wav", "wait-b.wav"});
    m_said.clear();
    m_services.analyzer->release("wait-a.wav"); // selected, list without focus
    ASSERT_TRUE(eventually([&] { return track(0).state() == Track::State::done; }));
    EXPECT_TRUE(said().isEmpty());

    m_store->move(1);
    m_rowHasFocus = true;
    m_services.analyzer->release("wait-b.wav");
    ASSERT_TRUE(eventually([&] { return track(1).state() == Track::State::done; }));
    EXPECT_EQ(said().value(0), QString::fromUtf8("wait-b — A minor, 8A, 64 BPM, 3:25"));
}

TEST_F(NarratorTest, ATempoFactorChangeSaysTheNewTempo)
{
    add({"a.wav", "b.wav"});
    m_said.clear();
    m_store->setBpmFactor(track(0).id(), 0.5);
    m_store->setBpmFactor(track(0).id(), 2.0);
    m_store->setBpmFactor(track(0).id(), 1.0);
    m_store->move(1); // the track left no longer speaks
    m_store->setBpmFactor(track(0).id(), 2.0);
    EXPECT_EQ(said(), QStringList({"Tempo 32 BPM, halved", "Tempo 128 BPM, doubled", "Tempo 64 BPM, as detected"}));
}

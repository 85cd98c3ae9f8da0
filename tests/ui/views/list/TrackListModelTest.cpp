/*
 * Checks that the rows, roles and signals of a TrackListModel stay in step with the store it
 * reads. Tests change the store or a track, then compare what QSignalSpy recorded with what the
 * model now answers. In the TrackListModelTest fixture a QAbstractItemModelTester watches
 * throughout, so a signal that contradicts the rows fails too. The last two tests build their own
 * model, because there the moment of its construction, after a listener or after the tracks, is
 * what matters.
 */
#include "tests/ui/views/ViewFixture.h"
#include "ui/views/list/TrackListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

class TrackListModelTest : public ViewFixture {
protected:
    TrackListModel m_model{*m_store};
    // The tester holds a pointer to m_model, so it must be declared after it; Fatal aborts the run
    // at the first inconsistency instead of logging it.
    QAbstractItemModelTester m_tester{&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    QStringList rowNames() const
    {
        QStringList names;
        for (int row = 0; row < m_model.rowCount(); ++row)
            names << m_model.index(row).data().toString();
        return names;
    }
};

TEST_F(TrackListModelTest, AddingAppendsRowsWithoutAReset)
{
    add({"a.mp3", "b.mp3"});
    // The spies start after the first add, so they count the second batch alone: one rowsInserted
    // whose arguments 1 and 2 are the first and last new row, 2 and 3.
    QSignalSpy inserted(&m_model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&m_model, &QAbstractItemModel::modelReset);
    add({"c.mp3", "d.mp3"});
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 2);
    EXPECT_EQ(inserted[0][2].toInt(), 3);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(rowNames(), (QStringList{"a", "b", "c", "d"}));
}

TEST_F(TrackListModelTest, RemovingFromTheMiddleRenumbersTheRowsAfterIt)
{
    add({"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
    m_store->setSelection(track(1).id());
    QSignalSpy removed(&m_model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
    m_store->removeSelected();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(removed[0][2].toInt(), 1);
    EXPECT_EQ(rowNames(), (QStringList{"a", "c", "d"}));
    // Removing b moves c from row 2 to row 1, so its one-based number falls from 3 to 2. The
    // any_of below allows for other dataChanged signals, as the selection changes in the same
    // call.
    EXPECT_EQ(m_model.index(1).data(TrackListModel::NumberRole).toInt(), 2);
    // The renumbering covers the rows from the gap to the end.
    const bool renumbered = std::any_of(changed.cbegin(), changed.cend(), [](const QList<QVariant>& args) {
        return args[0].toModelIndex().row() == 1 && args[1].toModelIndex().row() == 2;
    });
    EXPECT_TRUE(renumbered);
}

TEST_F(TrackListModelTest, ClearEmptiesTheModel)
{
    add({"a.mp3", "b.mp3"});
    m_store->clear();
    EXPECT_EQ(m_model.rowCount(), 0);
}

TEST_F(TrackListModelTest, SelectionMarksOneRowAndRepaintsOnlyTheTwoRowsConcerned)
{
    add({"a.mp3", "b.mp3", "c.mp3"});
    EXPECT_TRUE(m_model.index(0).data(TrackListModel::SelectedRole).toBool());
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
    m_store->setSelection(track(2).id());
    EXPECT_FALSE(m_model.index(0).data(TrackListModel::SelectedRole).toBool());
    EXPECT_TRUE(m_model.index(2).data(TrackListModel::SelectedRole).toBool());
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[1][0].toModelIndex().row(), 2);
}

TEST_F(TrackListModelTest, TrackChangesRepaintTheirRow)
{
    add({"a.mp3", "b.mp3"});
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
    track(1).setBpmFactor(2.0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(m_model.trackAt(1), &track(1));
    EXPECT_EQ(m_model.rowOf(track(1).id()), 1);
    EXPECT_EQ(m_model.rowOf(QUuid()), -1);
}

// The store's listeners run in the order they connected; one that connected
// before the model still reads rows that agree with the store.
TEST_F(ViewFixture, RowsAgreeWithTheStoreForAListenerThatRunsBeforeTheModel)
{
    add({"a.mp3", "b.mp3", "c.mp3"});
    std::unique_ptr<TrackListModel> model;
    QList<QList<bool>> selectedRows;
    // The lambda holds model by reference and dereferences it, so no selection may change before
    // make_unique below has filled it. Connecting first puts this listener ahead of any the model
    // connects.
    QObject::connect(m_store.get(), &Store::selectionChanged, [&] {
        QList<bool> rows;
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row).data(TrackListModel::SelectedRole).toBool();
        selectedRows << rows;
    });
    model = std::make_unique<TrackListModel>(*m_store);

    m_store->setSelection(track(2).id());
    m_store->removeSelected();
    m_store->clear();

    // Selecting c marks row 2 of three; removing it leaves a and b with b, the new last row,
    // selected; clearing leaves no rows, so the last entry is an empty list.
    EXPECT_EQ(selectedRows, (QList<QList<bool>>{{false, false, true}, {false, true}, {}}));
}

// The window makes its list once the first tracks are in: their later changes
// still reach their rows.
TEST_F(ViewFixture, AModelMadeAfterTracksWereAddedFollowsThem)
{
    add({"a.mp3", "wait.mp3"});
    TrackListModel model(*m_store);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    track(0).setBpmFactor(2.0);
    m_services.analyzer->release("wait.mp3");
    ASSERT_TRUE(eventually([&] { return track(1).state() == Track::State::done; }));

    QList<int> rows;
    for (const QList<QVariant>& args : changed)
        rows << args[0].toModelIndex().row();
    EXPECT_EQ(rows, (QList<int>{0, 1}));
}

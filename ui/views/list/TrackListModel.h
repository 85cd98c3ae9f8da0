#pragma once

#include <QAbstractListModel>
#include <QUuid>

class Store;
class Track;

// The store's tracks as list rows, in list order, one column. The store's
// insertions and removals become the same row changes (a removal also
// renumbers the rows after it); a track's state or tempo factor and the
// selection change the affected rows only. Every row is read from the store
// when asked, the selection too, so a row is never behind the store, whatever
// the order in which the store's listeners run. Screen readers read each
// row's whole result (accessibleText).
class TrackListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TrackRole = Qt::UserRole + 1, // Track*
        SelectedRole,                 // bool: the store's selection
        NumberRole,                   // int: 1-based position
    };

    explicit TrackListModel(Store& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // "Intro — A minor, 8A, 128 BPM, 3:25", or the name with "waiting",
    // "analysing" or "can't read".
    static QString accessibleText(const Track& track);

    Track* trackAt(int row) const;
    // Row of the track with this id, -1 when absent.
    int rowOf(const QUuid& id) const;

private:
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first);
    void selectionMoved(const QUuid& previous);
    // A track's own changes reach its row directly, one connection each while listed.
    void follow(Track* track);
    void rowChanged(int row);

    Store& m_store;
};

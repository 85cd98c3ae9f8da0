/*
 * Brackets each change of the store's list with Qt's begin and end row calls and answers the
 * views' reads straight from that list, keeping no copy of it. A track is followed from its
 * insertion, or from construction when already listed, until just before its removal. Its signals
 * and the selection's are turned into rows by id as they arrive, and rowChanged() then tells the
 * views which row to read again.
 */
#include "ui/views/list/TrackListModel.h"

#include "library/Store.h"
#include "library/Track.h"
#include "notation/Fmt.h"
#include "notation/KeyNames.h"

TrackListModel::TrackListModel(Store& store, QObject* parent) : QAbstractListModel(parent), m_store(store)
{
    // The store announces each change before and after it, so the rows can
    // be read from its list at every moment the views may ask.
    connect(&m_store, &Store::tracksAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&m_store, &Store::tracksInserted, this, &TrackListModel::rowsInserted);
    connect(&m_store, &Store::tracksAboutToBeRemoved, this, &TrackListModel::rowsAboutToBeRemoved);
    connect(&m_store, &Store::tracksRemoved, this, &TrackListModel::rowsRemoved);
    connect(&m_store, &Store::selectionChanged, this, &TrackListModel::selectionMoved);
    // The list may be shown once it holds tracks.
    for (const auto& track : m_store.tracks())
        follow(track.get());
}

int TrackListModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; a valid parent is itself a track, which has no children.
    return parent.isValid() ? 0 : int(m_store.tracks().size());
}

QVariant TrackListModel::data(const QModelIndex& index, int role) const
{
    // The check also compares the row with rowCount(), so an index out of range ends here with an
    // empty value and the subscript below stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    Track* track = m_store.tracks()[index.row()].get();
    switch (role) {
    case Qt::DisplayRole:
        return track->name();
    case Qt::AccessibleTextRole:
        return accessibleText(*track);
    case TrackRole:
        // The variant carries a bare pointer; the list's own element keeps hold of the track.
        return QVariant::fromValue(track);
    case SelectedRole:
        return track->id() == m_store.selection();
    case NumberRole:
        return index.row() + 1;
    default:
        return {};
    }
}

QString TrackListModel::accessibleText(const Track& track)
{
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    QString state;
    switch (track.state()) {
    case Track::State::queued:
        state = QStringLiteral("waiting");
        break;
    case Track::State::analyzing:
        state = QStringLiteral("analysing");
        break;
    case Track::State::failed:
        state = QStringLiteral("can't read");
        break;
    case Track::State::done: {
        // Relies on a done track holding a result: it is dereferenced without a test.
        const TrackAnalysis r = *track.result();
        state = QStringLiteral("%1, %2, %3 BPM, %4")
                    .arg(text(KeyNames::longName(r.key)), text(KeyNames::wheelCode(r.key)),
                         text(Fmt::bpm(track.bpm().value_or(0.0))), text(Fmt::duration(r.duration)));
        break;
    }
    }
    return track.name() + QStringLiteral(" — ") + state;
}

Track* TrackListModel::trackAt(int row) const
{
    const auto& tracks = m_store.tracks();
    // A row outside the list, such as the -1 that rowOf() gives for an absent id, yields null.
    return row >= 0 && row < tracks.size() ? tracks[row].get() : nullptr;
}

int TrackListModel::rowOf(const QUuid& id) const
{
    return m_store.indexOf(id);
}

void TrackListModel::rowsInserted(int first, int last)
{
    const auto& tracks = m_store.tracks();
    // The new tracks are in the list by now, and are connected before the views hear that the
    // insertion has ended.
    for (int row = first; row <= last; ++row)
        follow(tracks[row].get());
    endInsertRows();
}

void TrackListModel::rowsAboutToBeRemoved(int first, int last)
{
    // A removed track whose analysis still runs changes no row.
    const auto& tracks = m_store.tracks();
    // Must happen while these rows still hold the departing tracks; after the removal the same
    // numbers would name others. The null signal and slot drop both of follow()'s connections at
    // once.
    for (int row = first; row <= last; ++row)
        disconnect(tracks[row].get(), nullptr, this, nullptr);
    beginRemoveRows({}, first, last);
}

void TrackListModel::rowsRemoved(int first)
{
    endRemoveRows();
    // The rows after the removed ones show new numbers.
    const int count = rowCount();
    // Removing row 2 of five leaves four, so rows 2 and 3 are announced; removing the last row
    // leaves first equal to count, and nothing is.
    if (first < count)
        emit dataChanged(index(first), index(count - 1), {NumberRole});
}

void TrackListModel::selectionMoved(const QUuid& previous)
{
    const QUuid current = m_store.selection();
    if (previous == current)
        return;
    // Either id may have no row, for instance when the selected track was just removed;
    // rowChanged() drops the -1.
    rowChanged(rowOf(previous));
    rowChanged(rowOf(current));
}

void TrackListModel::follow(Track* track)
{
    // The row is looked up when the signal fires, not captured here, since insertions and removals
    // above the track shift it.
    const auto changed = [this, track] { rowChanged(rowOf(track->id())); };
    connect(track, &Track::stateChanged, this, changed);
    connect(track, &Track::bpmFactorChanged, this, changed);
}

void TrackListModel::rowChanged(int row)
{
    // No roles are named, which tells views that all of the row's data may have changed.
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}

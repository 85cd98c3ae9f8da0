/*
 * Presents the store's track list to item views as a flat list. The model keeps its own copy of
 * the rows and of the selected id, so that it can compare the store's new state with what the
 * views were last told and report just the difference. Store signals drive the sync methods, and
 * data() answers from the copies. The row copy has to change between the matching begin and end
 * calls, as views rely on the row count at those moments.
 */
#include "TrackListModel.h"

#include "Fmt.h"
#include "KeyNames.h"
#include "Store.h"
#include "Track.h"

#include <utility>

TrackListModel::TrackListModel(Store& store, QObject* parent)
    : QAbstractListModel(parent), m_store(store), m_rows(store.tracks()), m_selection(store.selection())
{
    connect(&m_store, &Store::tracksChanged, this, &TrackListModel::syncTracks);
    connect(&m_store, &Store::selectionChanged, this, &TrackListModel::syncSelection);
    connect(&m_store, &Store::trackChanged, this, &TrackListModel::trackChanged);
}

int TrackListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row of this list, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TrackListModel::data(const QModelIndex& index, int role) const
{
    // Rejects rows out of range and indexes of another model, so the lookup in m_rows below stays
    // within its bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    Track* track = m_rows[index.row()].get();
    switch (role) {
    case Qt::DisplayRole:
        return track->name();
    case Qt::AccessibleTextRole:
        return accessibleText(*track);
    case TrackRole:
        // A plain pointer: m_rows shares ownership, so the track lives at least as long as its
        // row.
        return QVariant::fromValue(track);
    case SelectedRole:
        // With nothing selected the id is null, and no row may count as selected.
        return !m_selection.isNull() && track->id() == m_selection;
    case NumberRole:
        return index.row() + 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names[TrackRole] = "track";
    names[SelectedRole] = "selected";
    names[NumberRole] = "number";
    return names;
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
        // Relies on a done track having a result. The tempo may be absent and is then given as 0.
        const TrackAnalysis r = *track.result();
        const int pc = int(r.pitchClass);
        state = QStringLiteral("%1, %2, %3 BPM, %4")
                    .arg(text(KeyNames::longName(pc, r.isMinor)), text(KeyNames::wheelCode(pc, r.isMinor)),
                         text(Fmt::bpm(track.bpm().value_or(0.0))), text(Fmt::duration(r.duration)));
        break;
    }
    }
    return track.name() + QStringLiteral(" — ") + state;
}

Track* TrackListModel::trackAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].get() : nullptr;
}

int TrackListModel::rowOf(const QUuid& id) const
{
    // The rows follow the store's list as soon as it changes, so its index serves.
    return m_store.indexOf(id);
}

// Finds the one block that differs. From A B C to A X B C the head is 1 and the tail 2, so removed
// is 0, inserted is 1, and row 1 is announced as new; rows 1 to 3 then report new numbers.
void TrackListModel::syncTracks()
{
    const QList<std::shared_ptr<Track>>& next = m_store.tracks();
    const qsizetype oldCount = m_rows.size();
    const qsizetype newCount = next.size();

    // The changed block lies between the longest common head and tail.
    qsizetype head = 0;
    while (head < oldCount && head < newCount && m_rows[head] == next[head])
        ++head;
    qsizetype tail = 0;
    // The tail stops where the head ended, so no row is counted twice when equal entries repeat.
    while (tail < oldCount - head && tail < newCount - head && m_rows[oldCount - 1 - tail] == next[newCount - 1 - tail])
        ++tail;
    const qsizetype removed = oldCount - head - tail;
    const qsizetype inserted = newCount - head - tail;

    if (removed == 0 && inserted == 0)
        return;
    if (removed == 0) {
        beginInsertRows({}, int(head), int(head + inserted - 1));
        m_rows = next;
        endInsertRows();
    } else if (inserted == 0) {
        beginRemoveRows({}, int(head), int(head + removed - 1));
        m_rows = next;
        endRemoveRows();
    } else {
        // Rows both left and came, as in a reorder, which is neither a plain insertion nor a plain
        // removal.
        beginResetModel();
        m_rows = next;
        endResetModel();
        // Views read everything again after a reset, so the numbers need no signal of their own.
        return;
    }
    // The rows after the change show new numbers.
    if (head < newCount)
        emit dataChanged(index(int(head)), index(int(newCount - 1)), {NumberRole});
}

void TrackListModel::syncSelection()
{
    // Stored before the signals go out, so that both rows already answer SelectedRole with the new
    // selection.
    const QUuid previous = std::exchange(m_selection, m_store.selection());
    if (previous == m_selection)
        return;
    rowChanged(rowOf(previous));
    rowChanged(rowOf(m_selection));
}

void TrackListModel::trackChanged(Track* track)
{
    rowChanged(rowOf(track->id()));
}

// Ignores a negative row, so callers can pass on a lookup that found nothing. Naming no roles
// tells views that the whole row may have changed.
void TrackListModel::rowChanged(int row)
{
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}

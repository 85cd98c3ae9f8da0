#pragma once

#include <QList>
#include <QString>

class QMenu;
class Store;
class Track;

// The context menu of a list row: "Show in Folder" always, "Copy Key" and
// "Copy BPM" only once the track has a result. Neither opening it nor
// choosing an entry changes the selection.
namespace RowMenu {

enum class Action {
    reveal,
    copyKey,
    copyBpm,
};

struct Entry {
    QString title;
    Action action;
    friend bool operator==(const Entry&, const Entry&) = default;
};

QList<Entry> entries(const Track& track);

// Runs one entry for `track`.
void run(Action action, const Track& track, Store& store);

// Fills `menu` with the entries for `track`; each runs for that track.
void populate(QMenu& menu, const Track& track, Store& store);

} // namespace RowMenu

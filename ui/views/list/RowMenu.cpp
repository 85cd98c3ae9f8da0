#include "ui/views/list/RowMenu.h"

#include "library/Store.h"
#include "library/Track.h"
#include "notation/Fmt.h"
#include "notation/KeyNames.h"

#include <QMenu>

namespace RowMenu {

QList<Entry> entries(const Track& track)
{
    QList<Entry> list{{QStringLiteral("Show in Folder"), Action::reveal}};
    if (track.result()) {
        list.append({QStringLiteral("Copy Key"), Action::copyKey});
        list.append({QStringLiteral("Copy BPM"), Action::copyBpm});
    }
    return list;
}

void run(Action action, const Track& track, Store& store)
{
    const std::optional<TrackAnalysis> result = track.result();
    switch (action) {
    case Action::reveal:
        store.reveal(track);
        break;
    case Action::copyKey:
        if (result)
            store.copy(QString::fromStdString(KeyNames::asciiShort(result->key)));
        break;
    case Action::copyBpm:
        if (result)
            store.copy(QString::fromStdString(Fmt::bpm(track.bpm().value_or(0.0))));
        break;
    }
}

void populate(QMenu& menu, const Track& track, Store& store)
{
    for (const Entry& entry : entries(track)) {
        QAction* item = menu.addAction(entry.title);
        // The track may leave the list while the menu is open; the action is
        // bound to the object, which the caller keeps alive until the menu closes.
        QObject::connect(item, &QAction::triggered, &menu,
                         [action = entry.action, &track, &store] { run(action, track, store); });
    }
}

} // namespace RowMenu

#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>

// The accessibility events the application sends while the log lives, as a
// screen reader's bridge receives them; accessibility counts as active
// meanwhile, so that the widgets that check send theirs. One log at a time.
class AccessibleEventLog {
public:
    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object;
        int child;    // -1: the object itself
        QString name; // of the object (or child) as the event was sent
    };

    AccessibleEventLog();
    ~AccessibleEventLog();
    AccessibleEventLog(const AccessibleEventLog&) = delete;
    AccessibleEventLog& operator=(const AccessibleEventLog&) = delete;

    const QList<Event>& events() const { return m_events; }
    void clear() { m_events.clear(); }
    // The last focus event: what a screen reader takes for the focus.
    const Event* lastFocus() const;

private:
    static void record(QAccessibleEvent* event);
    static AccessibleEventLog* s_current;

    QList<Event> m_events;
    QAccessible::UpdateHandler m_previous;
};

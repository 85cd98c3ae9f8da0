/*
 * Qt's update handler is a bare function pointer with no context argument, so events reach the
 * living log through s_current. The handler found at construction gets nothing meanwhile and is
 * put back at the end.
 */
#include "tests/support/AccessibleEventLog.h"

#include <cassert>

AccessibleEventLog* AccessibleEventLog::s_current = nullptr;

AccessibleEventLog::AccessibleEventLog()
{
    assert(!s_current);
    s_current = this;
    m_previous = QAccessible::installUpdateHandler(&AccessibleEventLog::record);
    QAccessible::setActive(true);
}

AccessibleEventLog::~AccessibleEventLog()
{
    QAccessible::setActive(false);
    QAccessible::installUpdateHandler(m_previous);
    s_current = nullptr;
}

void AccessibleEventLog::record(QAccessibleEvent* event)
{
    Event e{event->type(), event->object(), event->child(), QString()};
    // The name is read now: by the time a test looks, the object may be renamed or gone.
    if (e.type == QAccessible::Focus || e.type == QAccessible::ObjectShow || e.type == QAccessible::NameChanged) {
        if (QAccessibleInterface* target = event->accessibleInterface())
            e.name = target->text(QAccessible::Name);
    }
    s_current->m_events.append(e);
}

const AccessibleEventLog::Event* AccessibleEventLog::lastFocus() const
{
    // The result points into m_events, so a later event or clear() can invalidate it.
    for (auto it = m_events.crbegin(); it != m_events.crend(); ++it)
        if (it->type == QAccessible::Focus)
            return &*it;
    return nullptr;
}

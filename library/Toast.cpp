#include "library/Toast.h"

#include <utility>

Toast::Toast(std::unique_ptr<DelayedTask> timer, QObject* parent) : QObject(parent), m_timer(std::move(timer))
{
    Q_ASSERT(m_timer);
}

void Toast::flash(const QString& text)
{
    m_timer->cancel();
    set(text, Motion::appear);
    // The timer is the toast's own, so its task never outlives the toast.
    m_timer->start(duration, [this] { set({}, Motion::disappear); });
}

void Toast::set(const QString& text, Motion motion)
{
    m_text = text;
    emit changed(motion);
}

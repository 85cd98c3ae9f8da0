#include "library/DelayedTask.h"

#include <utility>

TimerDelayedTask::TimerDelayedTask()
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % late (70 ms of the toast's 1.4 s).
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // Moved out first: the task may start a new schedule of this object.
        auto task = std::exchange(m_task, nullptr);
        if (task)
            task();
    });
}

void TimerDelayedTask::start(std::chrono::milliseconds delay, std::function<void()> task)
{
    m_task = std::move(task);
    m_timer.start(delay);
}

void TimerDelayedTask::cancel()
{
    m_timer.stop();
    m_task = nullptr;
}

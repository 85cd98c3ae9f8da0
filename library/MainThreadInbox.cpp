#include "library/MainThreadInbox.h"

#include <QElapsedTimer>

MainThreadInbox::MainThreadInbox(QObject* parent) : QObject(parent) {}

MainThreadInbox::~MainThreadInbox()
{
    // The last posts were made under the lock on other threads; taking it
    // here orders them before the tasks are dropped by the thread's own
    // means, not only through whatever joined those threads.
    std::lock_guard lock(m_mutex);
    m_tasks.clear();
}

void MainThreadInbox::post(std::function<void()> task)
{
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
    if (!m_scheduled) {
        m_scheduled = true;
        QMetaObject::invokeMethod(this, &MainThreadInbox::drain, Qt::QueuedConnection);
    }
}

void MainThreadInbox::drain()
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty()) {
                m_scheduled = false;
                return;
            }
            if (elapsed.elapsed() >= budget.count()) {
                // m_scheduled stays true here, so posts made meanwhile add no second drain. The
                // budget is checked between tasks only: with 3 ms tasks, three run and the check
                // at 9 ms yields.
                QMetaObject::invokeMethod(this, &MainThreadInbox::drain, Qt::QueuedConnection);
                return;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Run, and destroyed, here: what the task holds is released on this thread.
        task();
    }
}

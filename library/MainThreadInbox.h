#pragma once

#include <QObject>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

// Work handed from the analysis workers to the main thread, in the order it
// was posted. A large drop ends thousands of analyses a second; posted one by
// one, each would be an event of its own and a wake-up of the main loop.
// Here posts gather in a list with at most one drain scheduled, and a drain
// runs tasks for at most `budget` before it yields to the other events (input,
// painting) and goes on in a new turn, so the window keeps answering.
// Tasks still waiting when the inbox is destroyed are dropped on its thread.
class MainThreadInbox : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds budget{8}; // half a frame at 60 Hz

    // Runs the tasks on the thread that makes it.
    explicit MainThreadInbox(QObject* parent = nullptr);
    // Once nothing posts any more (the posting threads are joined).
    ~MainThreadInbox() override;

    // Any thread.
    void post(std::function<void()> task);

private:
    void drain();

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
    bool m_scheduled = false;
};

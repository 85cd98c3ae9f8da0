#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

// One cancellable main-thread task that runs after a delay. Starting it again
// cancels the pending run first, so an older schedule never fires.
// Abstract so that tests drive time by hand instead of sleeping.
class DelayedTask {
public:
    virtual ~DelayedTask() = default;
    virtual void start(std::chrono::milliseconds delay, std::function<void()> task) = 0;
    virtual void cancel() = 0;
};

// The event loop's single-shot timer.
class TimerDelayedTask final : public DelayedTask {
public:
    TimerDelayedTask();
    void start(std::chrono::milliseconds delay, std::function<void()> task) override;
    void cancel() override;

private:
    QTimer m_timer;
    std::function<void()> m_task;
};

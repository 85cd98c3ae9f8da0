#pragma once

#include "library/DelayedTask.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

// The short message over the window's bottom edge ("Exported", "Copied  8A").
// It goes `duration` after the last flash; a newer flash keeps it up and the
// older one's going never comes. Main thread. Every assignment of the text
// emits changed(), even when the text stays the same.
class Toast : public QObject {
    Q_OBJECT

public:
    // The animation that goes with a change of the text.
    enum class Motion {
        appear,    // eases out
        disappear, // eases in
    };
    Q_ENUM(Motion)

    static constexpr std::chrono::milliseconds duration{1400};

    // `timer` schedules the toast's going: the event loop's timer, or one
    // moved by hand in tests.
    explicit Toast(std::unique_ptr<DelayedTask> timer, QObject* parent = nullptr);

    // Empty when no toast is shown.
    const QString& text() const { return m_text; }
    void flash(const QString& text);

signals:
    void changed(Toast::Motion motion);

private:
    void set(const QString& text, Motion motion);

    QString m_text;
    std::unique_ptr<DelayedTask> m_timer;
};

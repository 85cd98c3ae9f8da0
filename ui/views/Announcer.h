#pragma once

#include <QWidget>

// Says a short message to screen readers without taking the focus: a
// transparent 1 × 1 point widget that screen readers see as a notification
// whose name is the message. Each say() renames it and tells them it was
// shown, the event on which they speak a notification (AT-SPI's
// "object:state-changed:showing"); Qt 6.4 has no announcement call of its
// own, and the notification works the same with later versions.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    void say(const QString& message);
    // The last message said; empty before the first.
    QString message() const { return accessibleName(); }
};

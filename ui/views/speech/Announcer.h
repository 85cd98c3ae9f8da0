#pragma once

#include <QList>
#include <QWidget>

// One message of the announcer, as screen readers see it.
class AnnouncementLine : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementLine(QWidget* parent);
};

// Says short messages to screen readers without taking the focus. Qt 6.4 has
// no announcement call of its own (QAccessibleAnnouncementEvent came with
// 6.8), so each message is a transparent 1 × 1 point line that screen
// readers see as a notification: it is named with the message and they are
// told it was shown (AT-SPI's "object:state-changed:showing"), the event on
// which they speak a notification. It works the same under later versions.
// (Qt sends accessibility events only while a screen reader listens: said()
// tells what was sent.)
//
// A screen reader reads the name when it comes to the event, which may be
// after the next message: a few lines take turns, so that a message is not
// read out under a later one's name.
class Announcer : public QWidget {
    Q_OBJECT
public:
    static constexpr int lineCount = 4;

    explicit Announcer(QWidget* parent);

    void say(const QString& message);
    // The last message said; empty before the first.
    QString message() const;

signals:
    void said(const QString& message);

private:
    QList<AnnouncementLine*> m_lines;
    int m_next = 0;
};

/*
 * Passes messages round a ring of child lines, renaming the next line and sending a show event for
 * it, while message() reads back the line used last.
 */
#include "ui/views/speech/Announcer.h"

#include <QAccessible>

AnnouncementLine::AnnouncementLine(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Shown, so that screen readers take it for present; it draws nothing.
    setGeometry(0, 0, 1, 1);
}

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    for (int i = 0; i < lineCount; ++i)
        m_lines << new AnnouncementLine(this);
}

void Announcer::say(const QString& message)
{
    if (message.isEmpty())
        return;
    AnnouncementLine* line = m_lines[m_next];
    m_next = (m_next + 1) % lineCount;
    // The name has to be in place before the event, which prompts readers to ask for it.
    line->setAccessibleName(message);
    QAccessibleEvent shown(line, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit said(message);
}

QString Announcer::message() const
{
    return m_lines[(m_next + lineCount - 1) % lineCount]->accessibleName();
}

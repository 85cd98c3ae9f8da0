#include "ui/views/Announcer.h"

#include <QAccessible>

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Shown, so that screen readers take it for present; it draws nothing.
    setGeometry(0, 0, 1, 1);
}

void Announcer::say(const QString& message)
{
    if (message.isEmpty())
        return;
    setAccessibleName(message);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

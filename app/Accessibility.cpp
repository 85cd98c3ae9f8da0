/*
 * Tells Qt's accessibility layer what role and name some of the program's widgets have. install()
 * registers interfaceFor() as a factory, which Qt calls with an object and which answers with a
 * new interface or with null when the object is not one it knows. Widgets that show text get a
 * subclass whose name falls back to that text, while the others need only a role on a plain
 * QAccessibleWidget.
 */
#include "app/Accessibility.h"

#include "app/MainWindow.h"
#include "ui/theme/Label2.h"
#include "ui/views/Confidence.h"
#include "ui/views/Pulse.h"
#include "ui/views/TextLine.h"
#include "ui/views/Wheel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A line of text reads as its text unless it was given a name; a clickable
// one is a button that can be pressed.
class AccessibleTextLine : public QAccessibleWidget {
public:
    // isClickable() is read once for the role, so a line has to be made clickable before Qt first
    // asks for its interface.
    explicit AccessibleTextLine(TextLine* line)
        : QAccessibleWidget(line, line->isClickable() ? QAccessible::Button : QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // Only the name has this fallback; a description, for instance, still comes from the base
        // class.
        if (t == QAccessible::Name && line()->accessibleName().isEmpty())
            return line()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (line()->isClickable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        // Asked again here, because a client can request an action by name without having read
        // actionNames().
        if (action == pressAction() && line()->isClickable())
            line()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    TextLine* line() const { return static_cast<TextLine*>(widget()); }
};

class AccessibleCaption : public QAccessibleWidget {
public:
    explicit AccessibleCaption(Label2* caption) : QAccessibleWidget(caption, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<Label2*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* interfaceFor(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // isWidgetType() has just proved the static cast valid. The casts below also match subclasses,
    // so a more derived class must be tested before its base.
    auto* widget = static_cast<QWidget*>(object);
    if (auto* line = qobject_cast<TextLine*>(widget))
        return new AccessibleTextLine(line);
    if (auto* caption = qobject_cast<Label2*>(widget))
        return new AccessibleCaption(caption);
    if (qobject_cast<MainWindow*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (qobject_cast<Wheel*>(widget) || qobject_cast<Pulse*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (qobject_cast<Confidence*>(widget))
        return new QAccessibleWidget(widget, QAccessible::StaticText);
    return nullptr;
}

} // namespace

namespace Accessibility {

void install()
{
    // A local static is initialised once, so calling install() again does not register the factory
    // twice.
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace Accessibility

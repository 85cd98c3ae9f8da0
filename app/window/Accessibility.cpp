#include "app/window/Accessibility.h"

#include "app/window/MainWindow.h"
#include "ui/theme/Label2.h"
#include "ui/views/speech/Announcer.h"
#include "ui/views/detail/Chip.h"
#include "ui/views/detail/Confidence.h"
#include "ui/views/detail/Pulse.h"
#include "ui/views/shared/TextLine.h"
#include "ui/views/detail/Wheel.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QPointer>
#include <QWindow>

namespace {

// A line of text reads as its text unless it was given a name; a clickable
// one is a button that can be pressed.
class AccessibleTextLine : public QAccessibleWidget {
public:
    explicit AccessibleTextLine(TextLine* line)
        : QAccessibleWidget(line, line->isClickable() ? QAccessible::Button : QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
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
        if (action == pressAction() && line()->isClickable())
            line()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    TextLine* line() const { return static_cast<TextLine*>(widget()); }
};

// The halve and double chips are one exclusive choice of the tempo factor
// (at most one is lit): radio buttons, checked while lit.
class AccessibleChip : public QAccessibleWidget {
public:
    explicit AccessibleChip(Chip* chip) : QAccessibleWidget(chip, QAccessible::RadioButton) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = chip()->isOn();
        return s;
    }

    QStringList actionNames() const override { return QStringList(pressAction()) << QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            chip()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    Chip* chip() const { return static_cast<Chip*>(widget()); }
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

// The application as screen readers walk it: its windows, and the pop-up
// menus open on them. Qt leaves pop-ups out of the application's children,
// yet gives the application as their parent, so a screen reader finds an open
// menu nowhere among its parent's children, takes it for a dead object and
// says its items without the menu they belong to.
class AccessibleApplication : public QAccessibleApplication {
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(openPopups().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QWidget*> popups = openPopups();
        const qsizetype at = index - windows;
        return at < popups.size() ? QAccessible::queryAccessibleInterface(popups[at]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int index = QAccessibleApplication::indexOfChild(child);
        if (index >= 0 || !child || !child->object() || !child->object()->isWidgetType())
            return index;
        const qsizetype at = openPopups().indexOf(static_cast<QWidget*>(child->object()));
        return at < 0 ? -1 : QAccessibleApplication::childCount() + int(at);
    }

private:
    static QList<QWidget*> openPopups()
    {
        QList<QWidget*> popups;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows)
            if (window->windowType() == Qt::Popup && window->isVisible())
                popups << window;
        return popups;
    }
};

QAccessibleInterface* interfaceFor(const QString&, QObject* object)
{
    if (object && object == qApp)
        return new AccessibleApplication;
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* line = qobject_cast<TextLine*>(widget))
        return new AccessibleTextLine(line);
    if (auto* caption = qobject_cast<Label2*>(widget))
        return new AccessibleCaption(caption);
    if (auto* chip = qobject_cast<Chip*>(widget))
        return new AccessibleChip(chip);
    if (qobject_cast<AnnouncementLine*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (qobject_cast<MainWindow*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (qobject_cast<Wheel*>(widget) || qobject_cast<Pulse*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (qobject_cast<Confidence*>(widget))
        return new QAccessibleWidget(widget, QAccessible::StaticText);
    return nullptr;
}

// Qt tells screen readers the window was activated each time a pop-up menu
// takes the keyboard from it and gives it back, though the window stays
// active throughout: a reader then says the window's title over the menu and
// over the row the focus returns to. The window's focus events that only
// mean "a menu of ours has the keyboard" are dropped; they do nothing else in
// a widget window (it moves the focus only for Tab and Backtab). Only those:
// other pop-ups (a file dialog's completions), and any window that takes the
// keyboard straight from a menu, keep Qt's events.
class MenuFocusFilter : public QObject {
public:
    explicit MenuFocusFilter(QGuiApplication* application) : QObject(application)
    {
        connect(application, &QGuiApplication::focusWindowChanged, this,
                [this](QWindow* window) { m_menuHasFocus = window && isMenu(window); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        if (!watched->isWindowType() || static_cast<QWindow*>(watched)->type() == Qt::Popup)
            return false;
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::FocusOut) {
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
                || !qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                return false;
            m_leftForMenu = window;
            return true;
        }
        // Back from the menu it left for (the focus window changes after this
        // event); any other window, a dialog the menu opened, is told.
        const bool back = m_menuHasFocus && window == m_leftForMenu;
        m_leftForMenu = nullptr;
        return back;
    }

private:
    static bool isMenu(QWindow* window)
    {
        if (window->type() != Qt::Popup)
            return false;
        const QWidgetList popups = QApplication::topLevelWidgets();
        for (QWidget* popup : popups)
            if (popup->windowHandle() == window)
                return qobject_cast<QMenu*>(popup) != nullptr;
        return false;
    }

    bool m_menuHasFocus = false;
    QPointer<QWindow> m_leftForMenu;
};

} // namespace

namespace Accessibility {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        qApp->installEventFilter(new MenuFocusFilter(qApp));
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace Accessibility

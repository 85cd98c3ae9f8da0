/*
 * Filters key presses for the whole application and turns a few of them into calls on the store. A
 * press passes three gates in turn: it must be a key press sent to a widget, that widget's window
 * must be the active main window with no popup open, and the focus must not be in a text field.
 * Only then is the key matched, and the boolean answer goes back to Qt unchanged: true ends the
 * event there, false lets the widget receive it as usual.
 */
#include "app/window/KeyHandler.h"

#include "library/Store.h"
#include "notation/Fmt.h"
#include "notation/KeyNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// X keycode of the key in the C position of a US keyboard (evdev 46 + 8),
// as the X11 and Wayland platforms report it.
constexpr quint32 physicalCKeycode = 54;

bool isLatinLetter(int key)
{
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}

// The C key, also on layouts whose letter there is not Latin (Cyrillic,
// Greek): those report their own letter but the same physical key.
bool isKeyC(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_C)
        return true;
    static const bool xkbKeycodes = QGuiApplication::platformName() == QLatin1String("xcb")
                                    || QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // A Latin letter from this key rules it out: on Dvorak the C position types J, which must stay
    // J, while a Russian layout reports a Cyrillic letter there and so counts as C.
    return xkbKeycodes && !isLatinLetter(event.key()) && event.nativeScanCode() == physicalCKeycode;
}

} // namespace

KeyHandler::KeyHandler(Store& store, QWidget* window) : QObject(window), m_store(store), m_window(window)
{
    qApp->installEventFilter(this);
}

KeyHandler::~KeyHandler()
{
    qApp->removeEventFilter(this);
}

bool KeyHandler::editsText(const QWidget* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

bool KeyHandler::eventFilter(QObject* watched, QEvent* event)
{
    // Qt delivers a press to the native window object before the widget, so without the widget
    // test one press could act twice; the test also makes the cast below valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (!mayHandle(static_cast<QWidget*>(watched)))
        return false;
    return handle(static_cast<QKeyEvent&>(*event));
}

bool KeyHandler::mayHandle(const QWidget* receiver) const
{
    if (receiver->window() != m_window || QApplication::activeWindow() != m_window)
        return false;
    if (QApplication::activePopupWidget())
        return false;
    return !editsText(QApplication::focusWidget());
}

bool KeyHandler::handle(const QKeyEvent& event)
{
    const bool command = event.modifiers() & Qt::ControlModifier;
    if (isKeyC(event))
        return command && copySelectedKeyAndTempo();
    if (command)
        return false;
    switch (event.key()) {
    case Qt::Key_Space:
        // Returning false hands Space to the button, which toggles itself; playback stays as it
        // is.
        if (togglesFocusedChoice())
            return false;
        m_store.togglePlay();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        m_store.removeSelected();
        return true;
    case Qt::Key_Down:
        focusList();
        m_store.move(1);
        return true;
    case Qt::Key_Up:
        focusList();
        m_store.move(-1);
        return true;
    default:
        return false;
    }
}

bool KeyHandler::togglesFocusedChoice()
{
    const auto* button = qobject_cast<const QAbstractButton*>(QApplication::focusWidget());
    // A plain push button is not checkable, so Space on it still starts or stops playback.
    return button && button->isCheckable() && button->window() == m_window;
}

void KeyHandler::focusList()
{
    // The keys move the list's selection: the list takes the focus, so that
    // what has the focus is what they change.
    auto* list = m_window->findChild<QAbstractItemView*>();
    if (list && list->isVisible() && !list->hasFocus())
        list->setFocus(Qt::OtherFocusReason);
}

bool KeyHandler::copySelectedKeyAndTempo()
{
    const Track* track = m_store.selected();
    const auto result = track ? track->result() : std::nullopt;
    if (!result)
        return false;
    // A result without a tempo is still copied, with 0.0 formatted in the tempo's place.
    const std::string text = KeyNames::asciiShort(result->key) + ' '
                             + Fmt::bpm(track->bpm().value_or(0.0));
    m_store.copy(QString::fromStdString(text));
    return true;
}

#include "app/window/FileMenu.h"

#include "library/Store.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Label2.h"
#include "ui/theme/MenuLook.h"
#include "ui/theme/Palette.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace {

// The lit item sits 2 points inside the 1-point border, its corners rounded
// to follow the border's.
QString barStyle()
{
    return QStringLiteral("QMenuBar { background: %1; color: %2; border: 1px solid %3; border-radius: 5px;"
                          " padding: 2px; }"
                          "QMenuBar::item { padding: 3px 10px; margin: 0; background: transparent;"
                          " border-radius: 3px; }"
                          "QMenuBar::item:selected { background: %4; color: %5; }")
        .arg(Palette::panel().name(), Palette::muted().name(), Palette::faint().name(), Palette::accent().name(),
             Palette::onAccent().name());
}

} // namespace

FileMenu::FileMenu(Store& store, QWidget* window, QWidget* anchor)
    : QMenuBar(window), m_window(window), m_anchor(anchor)
{
    // In spaced capitals like the header's buttons; Alt+F still opens it.
    m_file = addMenu(tr("&FILE"));
    MenuLook::apply(*m_file);
    // The ellipsis is the single character U+2026.
    m_addFiles = m_file->addAction(tr("Add Files\u2026"), &store, &Store::browse);
    m_addFiles->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_export = m_file->addAction(tr("Export CSV\u2026"), &store, &Store::exportCSV);
    m_export->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_file->addSeparator();
    m_clear = m_file->addAction(tr("Clear All"), &store, &Store::clear);
    m_clear->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace));
    // A hidden bar's shortcuts do not fire; the window's own copies do.
    window->addActions({m_addFiles, m_export, m_clear});

    // The style leaves 12 points between the longest title and its shortcut;
    // a wider menu moves the shortcuts' column further right.
    m_file->setMinimumWidth(m_file->sizeHint().width() + shortcutGap - 12);

    if (isNativeMenuBar())
        return;
    setFont(Label2::trackedFont(10.5, Fonts::MonoCut::regular, 1.6));
    setStyleSheet(barStyle());
    hide();
    qApp->installEventFilter(this);
    connect(m_file, &QMenu::aboutToHide, this, [this] {
        // Once the menu is gone, whatever closed it (Esc, a click, a
        // choice): only Alt held keeps the bar.
        QTimer::singleShot(0, this, [this] {
            if (!(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) && !m_file->isVisible())
                conceal();
        });
    });
}

void FileMenu::reveal()
{
    if (m_revealed)
        return;
    m_revealed = true;
    fitToItem();
    const QRect anchor(m_anchor->mapTo(m_window, QPoint(0, 0)), m_anchor->size());
    move(anchor.right() + 1 + anchorGap, anchor.center().y() + 1 - height() / 2);
    show();
    raise();
}

void FileMenu::fitToItem()
{
    resize(sizeHint());
    // The style places the item from the top left; the size repeats that
    // margin on the right and at the bottom.
    const QRect item = actionGeometry(m_file->menuAction());
    resize(2 * item.left() + item.width(), 2 * item.top() + item.height());
}

void FileMenu::conceal()
{
    if (!m_revealed)
        return;
    m_revealed = false;
    // Hiding the focused bar takes it out of its keyboard mode, with nothing lit.
    hide();
}

void FileMenu::concealUnlessInUse()
{
    // An item lit by the pointer alone does not keep the bar; its keyboard
    // mode, which has the focus, does.
    const bool altHeld = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
    if (!altHeld && !hasFocus() && !m_file->isVisible())
        conceal();
}

bool FileMenu::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_window)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() != Qt::Key_Alt || key.isAutoRepeat())
            return false;
        if (event->type() == QEvent::KeyPress)
            reveal();
        else
            concealUnlessInUse();
        return false;
    }
    case QEvent::Show:
        // The bar drops its menu from the item inside its border; it opens
        // below the whole pill instead.
        if (watched == m_file && m_revealed)
            m_file->move(m_file->x(), mapToGlobal(QPoint(0, height())).y() + menuGap);
        return false;
    case QEvent::WindowDeactivate:
        if (watched == m_window && !m_file->isVisible())
            conceal();
        return false;
    default:
        return false;
    }
}

/*
 * Builds the File menu on top of the store and, where the bar is not native, shows it over the
 * header on demand. An event filter on the application watches Alt: pressing it calls reveal(),
 * releasing it calls concealUnlessInUse(), which also runs after the menu closes. m_revealed makes
 * repeated calls to reveal() and conceal() harmless.
 */
#include "FileMenu.h"

#include "Fonts.h"
#include "Header.h"
#include "Palette.h"
#include "Store.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace {

QString barStyle()
{
    return QStringLiteral("QMenuBar { background: %1; color: %2; border: 1px solid %3; border-radius: 4px; }"
                          "QMenuBar::item { padding: 4px 10px; background: transparent; }"
                          "QMenuBar::item:selected { background: %4; color: %5; }")
        .arg(Palette::panel().name(), Palette::text().name(), Palette::faint().name(), Palette::accent().name(),
             Palette::onAccent().name());
}

} // namespace

FileMenu::FileMenu(Store& store, QWidget* window) : QMenuBar(window), m_window(window)
{
    m_file = addMenu(tr("&File"));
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

    // A native bar is drawn by the desktop, so it needs no styling, hiding or Alt handling.
    if (isNativeMenuBar())
        return;
    setFont(Fonts::mono(11));
    setStyleSheet(barStyle());
    hide();
    // Key events go to the focused widget, not to this bar, so the filter has to sit on the
    // application.
    qApp->installEventFilter(this);
    connect(m_file, &QMenu::aboutToHide, this, [this] {
        // After the menu is gone, so that the bar no longer counts as in use.
        QTimer::singleShot(0, this, &FileMenu::concealUnlessInUse);
    });
}

void FileMenu::reveal()
{
    if (m_revealed)
        return;
    m_revealed = true;
    // The bar is sized and placed by hand at each reveal. If the header were 40 high and the bar
    // 24, y would be 8.
    resize(sizeHint());
    move(Header::controlsWidth, (Header::barHeight - height()) / 2);
    show();
    raise();
}

void FileMenu::conceal()
{
    if (!m_revealed)
        return;
    m_revealed = false;
    hide();
}

void FileMenu::concealUnlessInUse()
{
    // Asks for the keyboard's present state; keyboardModifiers() would only reflect the last event
    // received.
    const bool altHeld = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
    if (!altHeld && !activeAction() && !m_file->isVisible())
        conceal();
}

bool FileMenu::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // The filter sees events of every object, including native windows and other top-level
        // widgets. An open menu is its own window, so keys sent to it stop here.
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_window)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Auto-repeat while Alt is held can bring release events that would hide the bar too
        // early.
        if (key.key() != Qt::Key_Alt || key.isAutoRepeat())
            return false;
        if (event->type() == QEvent::KeyPress)
            reveal();
        else
            concealUnlessInUse();
        // Never consumed, so Alt keeps its usual effect elsewhere. An unaccepted key can therefore
        // pass here again for each parent widget.
        return false;
    }
    case QEvent::WindowDeactivate:
        // After Alt+Tab the release of Alt goes to another window, so the bar is hidden at once
        // without asking whether Alt is held. An open menu keeps it.
        if (watched == m_window && !m_file->isVisible())
            conceal();
        return false;
    default:
        return false;
    }
}

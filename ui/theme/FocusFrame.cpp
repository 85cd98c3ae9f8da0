/*
 * Watches events through a filter on the whole application and lays one overlay widget over the
 * focused control. Key and mouse presses decide whether the ring may show, focus changes pick the
 * target in follow(), and place() turns both into geometry and visibility. follow() also records
 * the target and its parents below the window, and a move, resize, show or hide of one of those
 * leads back to place().
 */
#include "ui/theme/FocusFrame.h"

#include "ui/theme/FocusRing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

FocusFrame::FocusFrame(QWidget* window) : QWidget(window), m_window(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    qApp->installEventFilter(this);
}

void FocusFrame::follow(QWidget* focused)
{
    // A parent deleted since the last call reads as null through its QPointer and is skipped.
    for (const QPointer<QWidget>& watched : std::as_const(m_watched))
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();

    // The policy test looks at the Tab bit alone, so StrongFocus and WheelFocus pass as TabFocus
    // does, while ClickFocus and NoFocus fail. A rejected or null widget clears the target, and
    // place() then hides the ring.
    const bool ours = focused && focused != m_window && focused->window() == m_window
                      && (focused->focusPolicy() & Qt::TabFocus) && !qobject_cast<QAbstractItemView*>(focused);
    m_target = ours ? focused : nullptr;
    if (m_target) {
        for (QWidget* w = m_target; w && w != m_window; w = w->parentWidget()) {
            w->installEventFilter(this);
            m_watched.append(w);
        }
    }
    place();
}

int FocusFrame::marginFor(const QWidget& control)
{
    return FocusRing::gap(control) + FocusRing::lineWidth;
}

void FocusFrame::place()
{
    // isVisibleTo() asks whether the control would show once the window does, so the ring can be
    // placed before the window is on screen.
    if (!m_target || !m_byKeyboard || !m_target->isVisibleTo(m_window)) {
        hide();
        return;
    }
    const QRect area(m_target->mapTo(m_window, QPoint(0, 0)), m_target->size());
    const int margin = marginFor(*m_target);
    // With a gap of 4 and a line of 1 the margin is 5: a control of 100 by 20 at (30, 40) gets a
    // frame of 110 by 30 at (25, 35).
    setGeometry(area.adjusted(-margin, -margin, margin, margin));
    raise();
    show();
    update();
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != m_window)
            return false;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Shift+Tab arrives as Key_Backtab. Setting the flag draws nothing yet; the FocusIn
            // that follows calls follow().
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                m_byKeyboard = true;
            return false;
        }
        // Cleared before follow() runs, so the ring goes at once even when the click moves no
        // focus.
        if (event->type() == QEvent::MouseButtonPress)
            m_byKeyboard = false;
        // The window's first focus comes as if by Tab; only a Tab pressed
        // in the window counts.
        follow(event->type() == QEvent::FocusIn ? widget : QApplication::focusWidget());
        return false;
    }
    default:
        break;
    }
    if (std::none_of(m_watched.cbegin(), m_watched.cend(),
                     [watched](const QPointer<QWidget>& w) { return w.data() == watched; }))
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        place();
        break;
    case QEvent::ParentChange:
        follow(m_target); // other parents now
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    FocusRing::draw(painter, rect());
}

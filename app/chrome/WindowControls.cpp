/*
 * Lays out the three window buttons in a centred row and ties them to the window they act on. One
 * event filter serves two sources: Enter and Leave from the buttons light the whole group, while
 * state, move and resize events from the window bring the buttons back in step with it. The filter
 * only observes, so the window and the buttons still handle their events themselves.
 */
#include "app/chrome/WindowControls.h"

#include <QEvent>
#include <QHBoxLayout>

WindowControls::WindowControls(QWidget* window, QWidget* parent)
    : QWidget(parent),
      m_window(window),
      m_close(new WindowButton(WindowButton::Kind::close, this)),
      m_minimise(new WindowButton(WindowButton::Kind::minimise, this)),
      m_maximise(new WindowButton(WindowButton::Kind::maximise, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // 20-point hit areas side by side: 60 points, centred in the 76-point blank.
    row->setSpacing(0);
    row->addStretch(1);
    // The order of this list is the order on screen, left to right.
    for (WindowButton* button : {m_close, m_minimise, m_maximise}) {
        row->addWidget(button, 0, Qt::AlignVCenter);
        button->installEventFilter(this);
    }
    row->addStretch(1);

    connect(m_close, &QAbstractButton::clicked, m_window, &QWidget::close);
    connect(m_minimise, &QAbstractButton::clicked, m_window, &QWidget::showMinimized);
    connect(m_maximise, &QAbstractButton::clicked, this, [this] { toggleMaximised(m_window); });
    m_window->installEventFilter(this);
    // The window may already be maximised, so the first state is read here and not left to the
    // next change.
    followWindowState();
}

void WindowControls::toggleMaximised(QWidget* window)
{
    // The state is a set of flags, so both are tested at once; a full-screen window goes to
    // normal, not to maximised.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        window->showNormal();
    else
        window->showMaximized();
}

bool WindowControls::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::WindowStateChange:
            followWindowState();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            followPointer();
            break;
        default:
            break;
        }
        return false;
    }
    // The symbols show while the pointer is over any of the three.
    if (event->type() == QEvent::Enter)
        setGroupHovered(true);
    else if (event->type() == QEvent::Leave)
        setGroupHovered(false);
    // Crossing from one button to its neighbour brings Leave and then Enter, so the group ends
    // lit.
    return false;
}

void WindowControls::setGroupHovered(bool hovered)
{
    for (WindowButton* button : {m_close, m_minimise, m_maximise})
        button->setGroupHovered(hovered);
}

void WindowControls::followPointer()
{
    bool any = false;
    for (WindowButton* button : {m_close, m_minimise, m_maximise}) {
        // Called outside the `||`, so that a hovered first button does not keep the later ones
        // from being updated.
        button->followPointer();
        any = any || button->isHovered();
    }
    setGroupHovered(any);
}

void WindowControls::followWindowState()
{
    m_maximise->setMaximised(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    // A minimised window comes back without the pointer over its controls.
    if (m_window->windowState() & Qt::WindowMinimized)
        setGroupHovered(false);
    else
        followPointer();
}

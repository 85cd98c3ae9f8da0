#include "app/window/MainWindow.h"

#include "app/window/FileMenu.h"
#include "app/display/ScreenArea.h"
#include "app/window/WindowClass.h"
#include "app/chrome/ResizeGrip.h"
#include "app/instance/WindowActivation.h"
#include "app/chrome/WindowControls.h"
#include "app/chrome/WindowDrag.h"
#include "app/chrome/WindowEdge.h"
#include "ui/theme/FocusFrame.h"
#include "ui/theme/MonoButton.h"
#include "ui/theme/Wordmark.h"
#include "ui/views/window/ContentView.h"
#include "ui/views/window/EmptyState.h"
#include "ui/views/window/Header.h"
#include "ui/views/list/TrackList.h"

#include <QEvent>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

MainWindow::MainWindow(Store& store, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_content(new ContentView(store, this)),
      m_controls(new WindowControls(this, m_content->header()->windowControlsArea())),
      m_drag(new WindowDrag(m_content->header(), this)),
      m_menu(new FileMenu(store, this, m_content->header()->wordmark()))
{
    setWindowTitle(QStringLiteral("ZOVRA"));
    setAccessibleName(QStringLiteral("Zovra"));
    WindowClass::matchDesktopEntry(*this);
    setGeometry(firstGeometry(ScreenArea::usable(*screen())));
    fitScreen();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);

    auto* controlsLayout = new QVBoxLayout(m_content->header()->windowControlsArea());
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->addWidget(m_controls);

    for (const Qt::Edges edges : {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::TopEdge),
                                  Qt::Edges(Qt::BottomEdge), Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
                                  Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge})
        m_grips << new ResizeGrip(edges, this);
    placeGrips();
    m_edge = new WindowEdge(this);
    new FocusFrame(this);
    setTabOrderAsRead();
    // Nothing inside has the focus until Tab gives it to the first control:
    // a Return pressed before then presses nothing unseen.
    setFocus(Qt::OtherFocusReason);

    // The keys every desktop application answers: quit, and the menu of
    // what is selected.
    // Written out: the standard binding depends on the platform theme, and
    // some themes give none.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* rowMenu = new QShortcut(keys, this);
        connect(rowMenu, &QShortcut::activated, this, [this] {
            if (TrackList* list = m_content->trackList())
                list->openSelectedRowMenu();
        });
    }
}

void MainWindow::setTabOrderAsRead()
{
    // The window's controls are made after its content; Tab goes left to
    // right along the top bar, then into the body. Lists and panels made
    // later come after these. Qt 6.4 moves nothing after the last widget of
    // the chain, so the chain is laid from the window itself (which a click
    // may focus, and Tab never).
    setFocusPolicy(Qt::ClickFocus);
    Header* header = m_content->header();
    QList<QWidget*> order{this,
                          m_controls->closeButton(),
                          m_controls->minimiseButton(),
                          m_controls->maximiseButton(),
                          header->addButton(),
                          header->exportButton(),
                          header->clearButton()};
    if (EmptyState* empty = m_content->emptyState())
        order << empty->browseButton();
    if (TrackList* list = m_content->trackList())
        order << list;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QSize MainWindow::smallestSizeOn(const QSize& available)
{
    // A screen that reports no area yet (a Wayland output still being set
    // up) leaves the usual smallest size.
    if (available.isEmpty())
        return smallestSize;
    return smallestSize.boundedTo(available);
}

QRect MainWindow::firstGeometry(const QRect& available)
{
    const QSize size = initialSize.boundedTo(available.size()).expandedTo(smallestSizeOn(available.size()));
    const int left = available.left() + std::max(0, (available.width() - size.width()) / 2);
    const int top = available.top() + std::max(0, (available.height() - size.height()) / 2);
    return {QPoint(left, top), size};
}

void MainWindow::bringToFront(const QByteArray& activationToken)
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    WindowActivation::activate(*this, activationToken);
}

void MainWindow::fitScreen()
{
    QScreen* current = screen();
    disconnect(m_screenArea);
    m_screenArea = connect(current, &QScreen::availableGeometryChanged, this, &MainWindow::fitScreen);
    const QRect available = ScreenArea::usable(*current);
    setMinimumSize(smallestSizeOn(available.size()));
    // A window left larger than a smaller screen's free area comes back into it.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !available.isEmpty()
        && (width() > available.width() || height() > available.height()))
        setGeometry(firstGeometry(available));
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        fitScreen();
    return QWidget::event(event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeGrips();
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        placeGrips();
    QWidget::changeEvent(event);
}

void MainWindow::placeGrips()
{
    // A maximised or full-screen window has no edges to drag.
    const bool resizable = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    const int w = width();
    const int h = height();
    for (ResizeGrip* grip : std::as_const(m_grips)) {
        const Qt::Edges e = grip->edges();
        const bool corner = (e & (Qt::LeftEdge | Qt::RightEdge)) && (e & (Qt::TopEdge | Qt::BottomEdge));
        QRect area;
        if (corner) {
            area = QRect(e & Qt::LeftEdge ? 0 : w - cornerGrip, e & Qt::TopEdge ? 0 : h - cornerGrip, cornerGrip,
                         cornerGrip);
        } else if (e & (Qt::LeftEdge | Qt::RightEdge)) {
            area = QRect(e & Qt::LeftEdge ? 0 : w - gripWidth, cornerGrip, gripWidth, h - 2 * cornerGrip);
        } else {
            area = QRect(cornerGrip, e & Qt::TopEdge ? 0 : h - gripWidth, w - 2 * cornerGrip, gripWidth);
        }
        grip->setGeometry(area);
        grip->setVisible(resizable);
        grip->raise();
    }
    if (m_menu->isRevealed())
        m_menu->raise();
}

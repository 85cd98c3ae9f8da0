#include "ui/views/list/TrackList.h"

#include "library/Store.h"
#include "library/Track.h"
#include "ui/theme/MenuLook.h"
#include "ui/theme/Palette.h"
#include "ui/views/shared/Motion.h"
#include "ui/views/list/RowDelegate.h"
#include "ui/views/list/RowLayout.h"
#include "ui/views/list/RowMenu.h"
#include "ui/views/list/ScrollIndicator.h"
#include "ui/views/list/TrackListModel.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int listRowHeight = int(RowLayout::height);
constexpr int wheelStep = listRowHeight / 2;
} // namespace

TrackList::TrackList(Store& store, QWidget* parent)
    : QListView(parent),
      m_store(store),
      m_model(new TrackListModel(store, this)),
      m_delegate(new RowDelegate(this))
{
    setFixedWidth(listWidth);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Scrolling to the selection is revealSelection()'s, animated.
    setAutoScroll(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Over the rows, not beside them: rows keep the list's whole width.
    setVerticalScrollBar(new ScrollIndicator(this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Tracks"));
    setMouseTracking(true);
    verticalScrollBar()->setSingleStep(wheelStep);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, Palette::panel());
    colours.setColor(QPalette::Window, Palette::panel());
    setPalette(colours);
    viewport()->setAutoFillBackground(true);

    m_scroll.setDuration(Motion::scrollMs);
    m_scroll.setEasingCurve(Motion::easeOut());
    connect(&m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });

    m_spinnerTimer.setInterval(spinnerFrameMs);
    connect(&m_spinnerTimer, &QTimer::timeout, this, &TrackList::tickSpinners);

    // The list's own selection follows the store's and nothing else: rows
    // are only ever appended after the selected one or removed with it, and
    // the model is never reset.
    mirrorSelection();
    connect(&m_store, &Store::selectionChanged, this, &TrackList::followSelection);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, &TrackList::updateSpinners);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TrackList::updateSpinners);
    // Other rows may now lie under the pointer.
    for (auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(m_model, signal, this, &TrackList::updateHover);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TrackList::updateHover);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TrackList::updateSpinners);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TrackList::updateSpinners);
}

std::optional<int> TrackList::scrollTarget(int rowTop, int rowHeight, int viewTop, int viewHeight)
{
    if (rowTop < viewTop)
        return rowTop;
    if (rowTop + rowHeight > viewTop + viewHeight)
        return std::max(0, rowTop + rowHeight - viewHeight);
    return std::nullopt;
}

int TrackList::scrollDestination() const
{
    return isScrolling() ? m_scroll.endValue().toInt() : verticalScrollBar()->value();
}

void TrackList::followSelection()
{
    revealSelection();
    mirrorSelection();
    emit selectionFollowed();
}

void TrackList::mirrorSelection()
{
    const int row = m_model->rowOf(m_store.selection());
    if (row < 0) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->index(row);
    // Screen readers take the current row for the focused one, whether the
    // list has the focus or not: only a focused list has a current row. It
    // is set before the selection, since its focus event is the one screen
    // readers speak and they read events in order.
    const QModelIndex current = hasFocus() ? index : QModelIndex();
    if (selectionModel()->currentIndex() != current)
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    if (!selectionModel()->isSelected(index))
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
}

void TrackList::focusInEvent(QFocusEvent* event)
{
    // The current row first, so that the view does not make the first row
    // current on its own; its focus event waits (currentChanged).
    m_enteringFocus = true;
    mirrorSelection();
    m_enteringFocus = false;
    m_rowAnnounced = false;
    QListView::focusInEvent(event);
    // The focus event of the list itself follows this handler; the row's
    // comes after it, so that screen readers land on the row and say it.
    QMetaObject::invokeMethod(this, &TrackList::announceCurrentRow, Qt::QueuedConnection);
}

void TrackList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (m_enteringFocus) {
        QAbstractItemView::currentChanged(current, previous); // without the row's focus event
        return;
    }
    QListView::currentChanged(current, previous);
    m_rowAnnounced = current.isValid() && hasFocus();
}

void TrackList::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    mirrorSelection();
}

void TrackList::announceCurrentRow()
{
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid() || m_rowAnnounced)
        return; // a move since the focus came told it already
    m_rowAnnounced = true;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(current.row());
    QAccessible::updateAccessibility(&focus);
}

void TrackList::revealSelection()
{
    const int row = m_model->rowOf(m_store.selection());
    if (row < 0)
        return;                  // an emptied selection leaves the list where it is
    executeDelayedItemsLayout(); // rows just added must count in the scroll range
    const std::optional<int> target =
        scrollTarget(row * listRowHeight, listRowHeight, scrollDestination(), viewport()->height());
    if (!target)
        return;
    const int destination = std::min(*target, verticalScrollBar()->maximum());
    m_scroll.stop();
    m_scroll.setStartValue(verticalScrollBar()->value());
    m_scroll.setEndValue(destination);
    m_scroll.start();
}

std::pair<int, int> TrackList::visibleRows() const
{
    const int count = m_model->rowCount();
    const int top = verticalScrollBar()->value();
    const int first = top / listRowHeight;
    const int last = std::min(count - 1, (top + viewport()->height() - 1) / listRowHeight);
    return {first, last};
}

QList<int> TrackList::analysingRowsInView() const
{
    QList<int> rows;
    if (!isVisible())
        return rows;
    const auto [first, last] = visibleRows();
    for (int row = first; row <= last; ++row) {
        const Track* track = m_model->trackAt(row);
        if (track && track->state() == Track::State::analyzing)
            rows.append(row);
    }
    return rows;
}

void TrackList::updateSpinners()
{
    const bool any = !analysingRowsInView().isEmpty();
    if (any && !m_spinnerTimer.isActive())
        m_spinnerTimer.start();
    else if (!any)
        m_spinnerTimer.stop();
}

void TrackList::tickSpinners()
{
    const QList<int> rows = analysingRowsInView();
    if (rows.isEmpty()) {
        m_spinnerTimer.stop();
        return;
    }
    for (int row : rows) {
        const QRectF spinner = RowLayout::compute(QRectF(visualRect(m_model->index(row))), {}).spinner;
        // The stroke reaches a little past the spinner's frame.
        viewport()->update(spinner.adjusted(-2, -2, 2, 2).toAlignedRect());
    }
}

void TrackList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // QListView lays every row out again and repaints the whole view on any
    // change, in case a row's size changed; rows here all have one fixed
    // height, so a change repaints only its own rows. On a large drop that
    // is thousands of changes a second.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void TrackList::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? QPersistentModelIndex(indexAt(event->position().toPoint()))
                                                  : QPersistentModelIndex();
    event->accept();
}

void TrackList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex released = indexAt(event->position().toPoint());
    if (m_pressed.isValid() && released == m_pressed) {
        if (const Track* track = m_model->trackAt(released.row()))
            m_store.setSelection(track->id());
    }
    m_pressed = QPersistentModelIndex();
}

void TrackList::mouseMoveEvent(QMouseEvent* event)
{
    // Only hover follows the pointer: no drag selection, no dragging rows.
    setHoveredRow(indexAt(event->position().toPoint()).row());
    event->accept();
}

int TrackList::hoveredRow() const
{
    return m_delegate->hoveredRow();
}

void TrackList::setHoveredRow(int row)
{
    const int previous = m_delegate->hoveredRow();
    if (row == previous)
        return;
    m_delegate->setHoveredRow(row);
    for (int r : {previous, row})
        if (r >= 0)
            viewport()->update(visualRect(m_model->index(r)));
}

void TrackList::updateHover()
{
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
    setHoveredRow(viewport()->underMouse() ? indexAt(pointer).row() : -1);
}

bool TrackList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        setHoveredRow(-1);
    return QListView::viewportEvent(event);
}

void TrackList::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    updateHover();
}

void TrackList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click counts as a press of its own.
    mousePressEvent(event);
}

void TrackList::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) {
        openSelectedRowMenu();
        return;
    }
    const QModelIndex index = indexAt(event->pos());
    openMenu(index.isValid() ? index.row() : -1, event->globalPos(), MenuOpening::byPointer);
}

void TrackList::openSelectedRowMenu()
{
    const int row = m_model->rowOf(m_store.selection());
    if (row < 0)
        return;
    const QRect rect = visualRect(m_model->index(row));
    // Below the row's name, or at the list's top when the row is out of view.
    const QPoint at(rect.left() + listRowHeight, std::clamp(rect.bottom(), 0, viewport()->height()));
    openMenu(row, viewport()->mapToGlobal(at), MenuOpening::byKeyboard);
}

void TrackList::openMenu(int row, const QPoint& globalPosition, MenuOpening opening)
{
    if (row < 0 || row >= m_store.tracks().size())
        return;
    // Holds the track while the menu runs its own event loop.
    const std::shared_ptr<Track> track = m_store.tracks()[row];
    QMenu menu(this);
    MenuLook::apply(menu);
    RowMenu::populate(menu, *track, m_store);
    menu.setAccessibleName(track->name());
    if (opening == MenuOpening::byKeyboard) {
        // Opened from the keyboard, the menu tells screen readers it has the
        // focus, then lights its first item, where the arrows start. A reader
        // drops a focus event that a newer one follows before it comes to it:
        // the item waits a moment so that the menu is said before it.
        QTimer::singleShot(0, &menu, [&menu] {
            QAccessibleEvent opened(&menu, QAccessible::Focus);
            QAccessible::updateAccessibility(&opened);
        });
        QTimer::singleShot(firstMenuItemDelay, &menu, [&menu] {
            if (!menu.activeAction())
                menu.setActiveAction(menu.actions().value(0));
        });
    }
    menu.exec(globalPosition);
    // The pointer may have moved while the menu held it: no move event tells.
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    setHoveredRow(under == viewport() ? indexAt(viewport()->mapFromGlobal(QCursor::pos())).row() : -1);
}

void TrackList::keyPressEvent(QKeyEvent* event)
{
    // The list's own keys would move its selection away from the store's;
    // the window's keys move the store's.
    event->ignore();
}

void TrackList::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    updateSpinners();
}

void TrackList::hideEvent(QHideEvent* event)
{
    QListView::hideEvent(event);
    m_spinnerTimer.stop();
}

void TrackList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    updateSpinners();
}

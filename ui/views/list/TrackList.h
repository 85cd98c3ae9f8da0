#pragma once

#include <QListView>
#include <QTimer>
#include <QVariantAnimation>

#include <chrono>
#include <optional>

class RowDelegate;
class Store;
class TrackListModel;

// The left-hand column: every track as a 54-point row in a vertically
// scrolling list on the panel colour. Only the rows in view are painted. A
// click selects the row's track; a secondary click opens the row's menu.
// When the selection moves to a track, the list scrolls by the smallest
// movement that shows its row (0.15 s, ease-out); an emptied selection
// scrolls nothing. Spinners of analysing rows in view are redrawn while
// there are any; otherwise nothing runs.
//
// The list's own selection mirrors the store's, so that screen readers hear
// the selected row. Tab reaches the list, whose selected row then shows the
// focus ring; the window's keys move the selection, the list's own do not.
// Screen readers know it as "Tracks"; only while it has the keyboard focus
// does it have a current row, the one they say is focused.
class TrackList : public QListView {
    Q_OBJECT
public:
    static constexpr int listWidth = 400;

    explicit TrackList(Store& store, QWidget* parent = nullptr);

    TrackListModel* trackModel() const { return m_model; }
    RowDelegate* rowDelegate() const { return m_delegate; }

    // The scroll position that brings a row into view by the smallest
    // movement; absent when the row is already wholly in view.
    static std::optional<int> scrollTarget(int rowTop, int rowHeight, int viewTop, int viewHeight);

    // Where the list is scrolling to (the current position when still).
    int scrollDestination() const;
    bool isScrolling() const { return m_scroll.state() == QAbstractAnimation::Running; }
    bool isSpinning() const { return m_spinnerTimer.isActive(); }
    // The row under the pointer, -1 when none.
    int hoveredRow() const;

    // The row menu of the selected track, under its row, as the Menu key
    // and Shift+F10 open it, its first item lit after firstMenuItemDelay
    // (at once by an arrow key); nothing without a selection. When any row
    // menu closes, the row under the pointer is lit.
    void openSelectedRowMenu();
    static constexpr std::chrono::milliseconds firstMenuItemDelay{300};

    // Spinner frames: at most 60 a second.
    static constexpr int spinnerFrameMs = 16;

signals:
    // The list's own selection has followed a change of the store's. What
    // shows the selected track elsewhere follows this rather than the store,
    // so that screen readers, which read events in order, hear the row
    // before what else changed.
    void selectionFollowed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    void followSelection();
    // Selects the store's selected track's row, current while the list has
    // the focus.
    void mirrorSelection();
    void revealSelection();
    void announceCurrentRow();
    enum class MenuOpening {
        byPointer,
        byKeyboard,
    };
    void openMenu(int row, const QPoint& globalPosition, MenuOpening opening);
    // Runs the spinner frames while an analysing row is in view.
    void updateSpinners();
    void tickSpinners();
    QList<int> analysingRowsInView() const;
    void setHoveredRow(int row);
    // Follows the pointer after the rows moved under it.
    void updateHover();
    // Rows wholly or partly in view, as [first, last]; first > last when none.
    std::pair<int, int> visibleRows() const;

    Store& m_store;
    TrackListModel* m_model;
    RowDelegate* m_delegate;
    QVariantAnimation m_scroll;
    QTimer m_spinnerTimer;
    QPersistentModelIndex m_pressed;
    bool m_enteringFocus = false;
    // The current row's focus event was sent since the list took the focus.
    bool m_rowAnnounced = false;
};

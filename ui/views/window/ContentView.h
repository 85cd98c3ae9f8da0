#pragma once

#include <QStringList>
#include <QUuid>
#include <QWidget>

class Announcer;
class Detail;
class DropOverlay;
class EmptyState;
class Footer;
class Header;
class QMimeData;
class Store;
class ToastView;
class TrackList;

// Everything inside the window: the header, a rule, the body (the empty
// state, or the 400-point track list, a rule and the selected track's detail
// panel), a rule and the footer; over them the drop overlay while files are
// dragged over the window, and the toast above everything. The whole area is
// one drop target for file locations; other drags are refused and show
// nothing. A different selection is shown in the same detail panel, once
// the list shows it.
//
// The keyboard focus stays on a control that stays; when the control goes
// (the list emptied, the panel's result replaced), it goes to the body's
// first control: the empty state's button, or the list. Messages that
// appear out of the focus's way are said to screen readers (Narrator).
class ContentView : public QWidget {
    Q_OBJECT
public:
    explicit ContentView(Store& store, QWidget* parent = nullptr);

    // The local files and folders a drag carries, as paths; empty for any
    // other drag.
    static QStringList droppedPaths(const QMimeData* data);

    Header* header() const { return m_header; }
    Footer* footer() const { return m_footer; }
    EmptyState* emptyState() const { return m_empty; }
    TrackList* trackList() const { return m_list; }
    Detail* detail() const { return m_detail; }
    DropOverlay* dropOverlay() const { return m_overlay; }
    ToastView* toast() const { return m_toast; }
    Announcer* announcer() const { return m_announcer; }
    bool isDragging() const { return m_dragging; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showBody();
    void showDetail();
    void setDragging(bool dragging);
    static void discard(QWidget* widget);

    Store& m_store;
    QWidget* m_body;
    Announcer* m_announcer;
    Header* m_header;
    Footer* m_footer;
    EmptyState* m_empty = nullptr;
    QWidget* m_split = nullptr;
    TrackList* m_list = nullptr;
    QWidget* m_detailArea = nullptr;
    Detail* m_detail = nullptr;
    DropOverlay* m_overlay;
    ToastView* m_toast;
    bool m_dragging = false;
};

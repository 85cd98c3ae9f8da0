/*
 * Stacks header, body and footer, and switches the body between an empty state and a track list
 * with a detail panel as the store changes. showBody() follows the track list and ends in
 * showDetail(), which also follows the selection by itself. After showBody() one of m_empty and
 * m_split is set and the other is null; m_list, m_detailArea and m_detail belong to m_split. The
 * view also takes file drags: an accepted enter event shows the overlay, and a drop hands the
 * local paths to the store.
 */
#include "ui/views/ContentView.h"

#include "library/Store.h"
#include "library/files/LocalPath.h"
#include "ui/theme/Palette.h"
#include "ui/views/Detail.h"
#include "ui/views/DropOverlay.h"
#include "ui/views/EmptyState.h"
#include "ui/views/Footer.h"
#include "ui/views/Header.h"
#include "ui/views/Rule.h"
#include "ui/views/ToastView.h"
#include "ui/views/TrackList.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <QVBoxLayout>

ContentView::ContentView(Store& store, QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_header(new Header(store, this)),
      m_footer(new Footer(store, this)),
      m_body(new QWidget(this)),
      m_overlay(new DropOverlay(this)),
      m_toast(new ToastView(store, this))
{
    setAcceptDrops(true);
    auto* bodyLayout = new QHBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(new Rule(Qt::Horizontal, this));
    column->addWidget(m_body, 1);
    column->addWidget(new Rule(Qt::Horizontal, this));
    column->addWidget(m_footer);

    m_overlay->hide();

    connect(&m_store, &Store::tracksChanged, this, &ContentView::showBody);
    connect(&m_store, &Store::selectionChanged, this, &ContentView::showDetail);
    // Comes last, as it needs the layout of m_body as well as the overlay and the toast.
    showBody();
}

QStringList ContentView::droppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    // URLs that are not local files are skipped, so a mixed drag keeps its files and a drag
    // without any gives an empty list.
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            paths << LocalPath::fromUrl(url);
    return paths;
}

// Hiding takes the widget out of the layout's space at once, while the object lives on until the
// event loop deletes it. Callers clear their own pointers to it and to its children.
void ContentView::discard(QWidget* widget)
{
    // Deleted later: the change that replaces it may come from one of its own
    // handlers (a click on the empty state opens the dialog that adds files).
    widget->hide();
    widget->deleteLater();
}

void ContentView::showBody()
{
    const bool empty = m_store.tracks().isEmpty();
    m_overlay->setShowsWord(!empty);
    // The body is rebuilt only when the library becomes empty or stops being empty; adding a
    // second track leaves the list and its panel in place.
    if (empty && !m_empty) {
        if (m_split) {
            discard(m_split);
            m_split = nullptr;
            // These are descendants of m_split and are deleted with it, so their pointers must not
            // outlive it.
            m_list = nullptr;
            m_detailArea = nullptr;
            m_detail = nullptr;
        }
        m_empty = new EmptyState(m_store, m_body);
        m_body->layout()->addWidget(m_empty);
        m_empty->show();
    } else if (!empty && !m_split) {
        if (m_empty) {
            discard(m_empty);
            m_empty = nullptr;
        }
        m_split = new QWidget(m_body);
        auto* row = new QHBoxLayout(m_split);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_list = new TrackList(m_store, m_split);
        m_detailArea = new QWidget(m_split);
        auto* detailLayout = new QVBoxLayout(m_detailArea);
        detailLayout->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_list);
        row->addWidget(new Rule(Qt::Vertical, m_split));
        row->addWidget(m_detailArea, 1);
        m_body->layout()->addWidget(m_split);
        m_split->show();
    }
    showDetail();
    // Siblings made later, such as the two rules, stack above earlier ones. Raising the overlay
    // and then the toast leaves the toast on top.
    m_overlay->raise();
    m_toast->raise();
}

void ContentView::showDetail()
{
    const Track* selected = m_store.selected();
    const QUuid wanted = selected ? selected->id() : QUuid();
    const QUuid shown = m_detail ? m_detail->track().id() : QUuid();
    // A null id stands for no track, so nothing selected with nothing shown ends here. A list
    // change that keeps the selection does not rebuild the panel either.
    if (wanted == shown)
        return;
    if (m_detail) {
        discard(m_detail);
        m_detail = nullptr;
    }
    if (!selected || !m_detailArea)
        return;
    const int row = m_store.indexOf(wanted);
    m_detail = new Detail(m_store.tracks()[row], m_store, m_detailArea);
    m_detailArea->layout()->addWidget(m_detail);
    m_detail->show();
}

void ContentView::setDragging(bool dragging)
{
    m_dragging = dragging;
    m_overlay->setVisible(dragging);
    if (dragging) {
        m_overlay->setGeometry(rect());
        m_overlay->raise();
        m_toast->raise();
    }
}

void ContentView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::bg());
}

void ContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
    m_toast->place();
}

void ContentView::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDragging(true);
}

void ContentView::dragMoveEvent(QDragMoveEvent* event)
{
    // m_dragging was settled when the drag entered, so the URLs are not read again on each move.
    if (m_dragging)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ContentView::dragLeaveEvent(QDragLeaveEvent*)
{
    setDragging(false);
}

void ContentView::dropEvent(QDropEvent* event)
{
    // Done first, so that the overlay goes whether or not the drop is taken; no leave event
    // follows a drop.
    setDragging(false);
    const QStringList paths = droppedPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    m_store.addDropped(paths);
    event->acceptProposedAction();
}

#include "ui/views/window/ContentView.h"

#include "library/Store.h"
#include "files/LocalPath.h"
#include "ui/theme/MonoButton.h"
#include "ui/theme/Palette.h"
#include "ui/views/speech/Announcer.h"
#include "ui/views/detail/Detail.h"
#include "ui/views/window/DropOverlay.h"
#include "ui/views/window/EmptyState.h"
#include "ui/views/window/Footer.h"
#include "ui/views/window/Header.h"
#include "ui/views/speech/Narrator.h"
#include "ui/views/shared/Rule.h"
#include "ui/views/window/ToastView.h"
#include "ui/views/list/TrackList.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <QVBoxLayout>

ContentView::ContentView(Store& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_body(new QWidget(this)), m_announcer(new Announcer(this))
{
    // Before the header hides its buttons: the body moves the focus away
    // from a button about to go, so that it moves once, to where it belongs.
    connect(&m_store, &Store::tracksChanged, this, &ContentView::showBody);
    m_header = new Header(store, this);
    m_footer = new Footer(store, this);
    m_overlay = new DropOverlay(this);
    m_toast = new ToastView(store.toast(), this);
    new Narrator(
        store, *m_announcer, [this] { return m_list && m_list->hasFocus(); }, this);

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

    showBody();
}

QStringList ContentView::droppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        // A file: URL without an absolute path ("file:a.mp3") names no file;
        // the window would take it from its own working folder.
        const QString path = LocalPath::fromUrl(url);
        if (LocalPath::isAbsolute(path))
            paths << path;
    }
    return paths;
}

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
    // The keyboard focus on what is about to go (the list, the panel, the
    // header's buttons) goes on to the body's first control: the empty
    // state's button, or the list.
    QWidget* focused = QApplication::focusWidget();
    const bool onHeaderButton = focused
                                && (focused == m_header->addButton() || focused == m_header->exportButton()
                                    || focused == m_header->clearButton());
    const bool focusGoes = focused
                           && (onHeaderButton || (m_split && m_split->isAncestorOf(focused))
                               || (m_empty && m_empty->isAncestorOf(focused)));
    if (empty && !m_empty) {
        m_empty = new EmptyState(m_store, m_body);
        m_body->layout()->addWidget(m_empty);
        m_empty->show();
        if (focusGoes)
            m_empty->browseButton()->setFocus(Qt::OtherFocusReason);
        if (m_split) {
            disconnect(m_list, nullptr, this, nullptr); // a list on its way out no longer moves the panel
            discard(m_split);
            m_split = nullptr;
            m_list = nullptr;
            m_detailArea = nullptr;
            m_detail = nullptr;
        }
    } else if (!empty && !m_split) {
        m_split = new QWidget(m_body);
        auto* row = new QHBoxLayout(m_split);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_list = new TrackList(m_store, m_split);
        // The panel changes after the list's row, for screen readers.
        connect(m_list, &TrackList::selectionFollowed, this, &ContentView::showDetail);
        m_detailArea = new QWidget(m_split);
        auto* detailLayout = new QVBoxLayout(m_detailArea);
        detailLayout->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_list);
        row->addWidget(new Rule(Qt::Vertical, m_split));
        row->addWidget(m_detailArea, 1);
        m_body->layout()->addWidget(m_split);
        m_split->show();
        if (focusGoes)
            m_list->setFocus(Qt::OtherFocusReason);
        if (m_empty) {
            discard(m_empty);
            m_empty = nullptr;
        }
    }
    showDetail();
    m_overlay->raise();
    m_toast->raise();
}

void ContentView::showDetail()
{
    const Track* selected = m_store.selected();
    if (!selected || !m_detailArea) {
        if (m_detail) {
            if (m_detail->isAncestorOf(QApplication::focusWidget()) && m_list)
                m_list->setFocus(Qt::OtherFocusReason);
            discard(m_detail);
            m_detail = nullptr;
        }
        return;
    }
    const std::shared_ptr<Track>& track = m_store.tracks()[m_store.indexOf(selected->id())];
    if (m_detail) {
        m_detail->setTrack(track);
        return;
    }
    m_detail = new Detail(track, m_store, m_detailArea);
    connect(m_detail, &Detail::formFocusLost, this, [this] {
        if (m_list)
            m_list->setFocus(Qt::OtherFocusReason);
    });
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
    setDragging(false);
    const QStringList paths = droppedPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    m_store.addDropped(paths);
    event->acceptProposedAction();
}

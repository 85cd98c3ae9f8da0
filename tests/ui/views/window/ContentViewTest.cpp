/*
 * Checks the window's content: a header, body and footer stacked with rules between them, a body
 * that swaps an empty state for a list and detail panel as the store fills, and file drags onto
 * the whole. The fixture shows the view at 1040 × 680, and its helpers send synthetic drag events,
 * so no real pointer is needed. Tests change the store or send a drag, then read the view's parts;
 * the accessors of the body's parts give null while a part is absent. Plain tests cover which
 * dragged URLs become paths.
 */
#include "files/LocalPath.h"
#include "tests/ui/views/ViewFixture.h"
#include "ui/views/window/ContentView.h"
#include "ui/views/detail/Detail.h"
#include "ui/views/window/DropOverlay.h"
#include "ui/views/window/EmptyState.h"
#include "ui/views/window/Footer.h"
#include "ui/views/window/Header.h"
#include "ui/views/window/ToastView.h"
#include "ui/views/list/TrackList.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

class ContentViewTest : public ViewFixture {
protected:
    ContentViewTest()
    {
        m_view.resize(1040, 680);
        m_view.show();
    }

    // Sends a drag of `data` into the view; true when it was accepted.
    bool dragIn(const QMimeData& data)
    {
        // The event stores a pointer to data, not a copy, and starts out ignored, so isAccepted()
        // is true when the view took it up.
        QDragEnterEvent enter(QPoint(500, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_view, &enter);
        return enter.isAccepted();
    }
    void dragOut()
    {
        QDragLeaveEvent leave;
        QApplication::sendEvent(&m_view, &leave);
    }
    static std::unique_ptr<QMimeData> files(const QStringList& paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        return data;
    }

    ContentView m_view{*m_store};
};

TEST_F(ContentViewTest, ColumnStacksHeaderRuleBodyRuleFooter)
{
    EXPECT_EQ(m_view.header()->geometry(), QRect(0, 0, 1040, 46));
    EXPECT_EQ(m_view.footer()->geometry(), QRect(0, 680 - 30, 1040, 30));
    ASSERT_TRUE(m_view.emptyState());
    // Body between the two 1-point rules.
    const QRect body(m_view.emptyState()->mapTo(&m_view, QPoint()), m_view.emptyState()->size());
    // The body starts below the 46-point header and its rule, and its height of 602 ends at 649;
    // the second rule fills that point and the footer starts at 650.
    EXPECT_EQ(body, QRect(0, 47, 1040, 680 - 46 - 30 - 2));
}

TEST_F(ContentViewTest, BodySwitchesBetweenEmptyStateAndSplit)
{
    EXPECT_TRUE(m_view.emptyState());
    EXPECT_FALSE(m_view.trackList());
    add({"a.mp3", "b.mp3"});
    EXPECT_FALSE(m_view.emptyState());
    ASSERT_TRUE(m_view.trackList());
    EXPECT_EQ(m_view.trackList()->width(), 400);
    ASSERT_TRUE(m_view.detail());
    EXPECT_EQ(m_view.detail()->track().id(), track(0).id());
    // The detail area starts after the list and the vertical rule.
    EXPECT_EQ(m_view.detail()->mapTo(&m_view, QPoint()).x(), 401);
    EXPECT_EQ(m_view.detail()->width(), 1040 - 401);

    m_store->clear();
    ASSERT_TRUE(m_view.emptyState());
    // A child made inside a window already on screen stays hidden until it is shown, so its
    // existence alone would not prove it can be seen.
    EXPECT_TRUE(m_view.emptyState()->isVisible());
    EXPECT_FALSE(m_view.trackList());
    EXPECT_FALSE(m_view.detail());
}

TEST_F(ContentViewTest, ANewSelectionShowsInTheSameDetailAndNoSelectionShowsNone)
{
    add({"a.mp3", "b.mp3"});
    const Detail* first = m_view.detail();
    m_store->setSelection(track(1).id());
    ASSERT_TRUE(m_view.detail());
    // Updated in place: screen readers are told of a few changed texts, not
    // of a whole panel built anew.
    EXPECT_EQ(m_view.detail(), first);
    EXPECT_EQ(m_view.detail()->track().id(), track(1).id());
    m_store->setSelection(QUuid());
    EXPECT_FALSE(m_view.detail());
    EXPECT_TRUE(m_view.trackList());
}

// Screen readers read events in order: the list's row takes a new
// selection before the panel shows it.
TEST_F(ContentViewTest, TheListsRowFollowsASelectionBeforeThePanel)
{
    add({"a.mp3", "b.mp3", "c.mp3"});
    QStringList panelAtRowChange;
    QObject::connect(m_view.trackList()->selectionModel(), &QItemSelectionModel::selectionChanged,
                     [&] { panelAtRowChange << m_view.detail()->track().name(); });

    m_store->setSelection(track(1).id());
    m_store->move(1);

    // At the first change the panel still shows a while the row is already b; at the second it
    // shows b while the row is c. The listener dereferences detail(), so a selection must exist
    // throughout.
    EXPECT_EQ(panelAtRowChange, (QStringList{"a", "b"}));
    EXPECT_EQ(m_view.detail()->track().name(), "c");
}

TEST_F(ContentViewTest, RemovingTheSelectedTrackShowsTheNextOne)
{
    add({"a.mp3", "b.mp3", "c.mp3"});
    m_store->setSelection(track(1).id());
    m_store->removeSelected();
    ASSERT_TRUE(m_view.detail());
    EXPECT_EQ(m_view.detail()->track().name(), "c");
}

TEST_F(ContentViewTest, FileDragsShowTheOverlayOtherDragsNothing)
{
    QMimeData text;
    text.setText("hello");
    EXPECT_FALSE(dragIn(text));
    EXPECT_FALSE(m_view.isDragging());
    EXPECT_FALSE(m_view.dropOverlay()->isVisible());

    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.mp3")});
    EXPECT_FALSE(dragIn(web));
    EXPECT_FALSE(m_view.isDragging());

    // The mime data is a temporary that lives to the end of the full expression, so it outlasts
    // dragIn but not the statement.
    EXPECT_TRUE(dragIn(*files({file("a.mp3")})));
    EXPECT_TRUE(m_view.isDragging());
    EXPECT_TRUE(m_view.dropOverlay()->isVisible());
    EXPECT_FALSE(m_view.dropOverlay()->showsWord()); // the empty state already says it
    EXPECT_EQ(m_view.dropOverlay()->geometry(), m_view.rect());
    EXPECT_TRUE(m_view.dropOverlay()->testAttribute(Qt::WA_TransparentForMouseEvents));
    dragOut();
    EXPECT_FALSE(m_view.dropOverlay()->isVisible());

    add({"b.mp3"});
    dragIn(*files({file("c.mp3")}));
    EXPECT_TRUE(m_view.dropOverlay()->showsWord());
    dragOut();
}

TEST(DroppedPaths, AreTheLocalItemsOfADragInOrderWithTheirBytes)
{
    QMimeData text;
    text.setText("/not/a/location.wav");
    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.mp3")});
    const QMimeData empty;
    EXPECT_EQ(ContentView::droppedPaths(&text), QStringList());
    EXPECT_EQ(ContentView::droppedPaths(&web), QStringList());
    EXPECT_EQ(ContentView::droppedPaths(&empty), QStringList());
    EXPECT_EQ(ContentView::droppedPaths(nullptr), QStringList());

    QMimeData mixed;
    mixed.setUrls({QUrl::fromLocalFile("/music/M"), QUrl("https://example.org/x.mp3"), QUrl::fromLocalFile("/z.mp3"),
                   QUrl::fromEncoded("file:///music/cr%E8me.flac")});
    // The web URL falls out and the other three keep their order. %E8 before an m is not valid
    // UTF-8, so the expected name goes through LocalPath::fromBytes; a plain literal would lose
    // the byte. The escape \xe8 ends at m, which is no hex digit.
    EXPECT_EQ(ContentView::droppedPaths(&mixed),
              (QStringList{"/music/M", "/z.mp3", LocalPath::fromBytes("/music/cr\xe8me.flac")}));
}

// Another program's text/uri-list, as it sends it.
TEST(DroppedPaths, FileUrlsWithoutAnAbsolutePathNameNoFile)
{
    QMimeData list;
    // Raw bytes are set so that Qt splits the list itself. Of its four entries the first three
    // lack an absolute path and vanish.
    list.setData("text/uri-list", "file:a.mp3\r\nfile::x.wav\r\nfile:\r\nfile:///music/b.wav\r\n");
    EXPECT_EQ(ContentView::droppedPaths(&list), QStringList{"/music/b.wav"});
}

TEST_F(ContentViewTest, NoInnerViewTakesDragsAwayFromTheWindow)
{
    add({"a.mp3"});
    // Qt offers a drag to the innermost widget under the pointer that accepts drops, so a child
    // accepting them would take the event before the window's view.
    for (QWidget* child : m_view.findChildren<QWidget*>())
        EXPECT_FALSE(child->acceptDrops()) << child->metaObject()->className();
    EXPECT_TRUE(m_view.acceptDrops());
}

TEST_F(ContentViewTest, DroppedFilesAreAdded)
{
    // Held in a variable because the enter and the drop both point to it.
    const auto data = files({file("a.mp3"), file("b.wav")});
    ASSERT_TRUE(dragIn(*data));
    QDropEvent drop(QPointF(500, 300), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m_view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(m_view.isDragging());
    // Files may be added after the drop event returns, so the count is awaited.
    EXPECT_TRUE(eventually([&] { return m_store->tracks().size() == 2; }));
    EXPECT_EQ(m_store->tracks().size(), 2);
}

TEST_F(ContentViewTest, ToastLiesAboveTheDropOverlay)
{
    dragIn(*files({file("a.mp3")}));
    m_store->toast().flash("Exported");
    // Siblings stack in the order of their parent's children, the last on top.
    const QList<QObject*> order = m_view.children();
    EXPECT_GT(order.indexOf(m_view.toast()), order.indexOf(m_view.dropOverlay()));
    EXPECT_TRUE(m_view.toast()->isVisible());
    dragOut();
}

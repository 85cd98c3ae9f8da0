/*
 * Checks the bars above and below the window's body against the store: the footer's status line
 * with its file and pending counts, and the header's buttons, which show while there are tracks
 * and act on the store when clicked. Texts that depend on running analyses are awaited; effects of
 * a button click are read straight after it.
 */
#include "tests/ui/views/ViewFixture.h"
#include "ui/theme/Label2.h"
#include "ui/theme/MonoButton.h"
#include "ui/views/window/Footer.h"
#include "ui/views/window/Header.h"

// No tracks gives the tagline, and the pending part appears for counts above zero, so -1 reads
// like 0. The noun stays plural for one file.
TEST(FooterText, TaglineCounterAndPendingCount)
{
    struct Case {
        int tracks;
        int pending;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "Key · BPM · Wheel"},
        {1, 1, "1 files · analyzing 1"},
        {1, 0, "1 files"},
        {12, 3, "12 files · analyzing 3"},
        {12, -1, "12 files"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Footer::statusText(c.tracks, c.pending), c.text) << c.tracks << " " << c.pending;
}

class HeaderFooter : public ViewFixture {};

TEST_F(HeaderFooter, FooterFollowsTheLibraryAndItsAnalyses)
{
    Footer footer(*m_store);
    EXPECT_EQ(footer.statusText(), "Key · BPM · Wheel");
    add({"a.mp3", "wait.mp3"});
    EXPECT_TRUE(eventually([&] { return footer.statusText() == "2 files · analyzing 1"; }));
    EXPECT_EQ(footer.statusText(), "2 files · analyzing 1");
    m_services.analyzer->open();
    EXPECT_TRUE(eventually([&] { return footer.statusText() == "2 files"; }));
    m_store->clear();
    EXPECT_TRUE(eventually([&] { return footer.statusText() == "Key · BPM · Wheel"; }));
}

TEST_F(HeaderFooter, FooterStatusTakesTheWidthOfEachNewText)
{
    Footer footer(*m_store);
    footer.resize(880, Footer::barHeight);
    footer.show();
    Label2* status = nullptr;
    // The label is found by the text it shows, so this search must run before the status changes.
    for (Label2* label : footer.findChildren<Label2*>())
        if (label->text() == footer.statusText())
            status = label;
    ASSERT_NE(status, nullptr);
    // Width and size hint are compared anew at each poll, since the layout may follow a text
    // change later.
    const auto fitsItsText = [&] { return status->width() == status->sizeHint().width(); };

    add({"a.mp3", "wait.mp3"}); // a longer line
    EXPECT_TRUE(eventually([&] { return footer.statusText() == "2 files · analyzing 1" && fitsItsText(); }));
    m_services.analyzer->open(); // a shorter one
    EXPECT_TRUE(eventually([&] { return footer.statusText() == "2 files" && fitsItsText(); }));
}

TEST_F(HeaderFooter, ButtonsShowOnlyWhileTheLibraryHoldsTracks)
{
    Header header(*m_store);
    header.show();
    // The same pointers are read before adding and after clearing, so the buttons must be hidden,
    // not destroyed.
    const QList<MonoButton*> buttons{header.addButton(), header.exportButton(), header.clearButton()};
    for (MonoButton* b : buttons)
        EXPECT_FALSE(b->isVisible());
    add({"a.mp3"});
    QStringList titles;
    for (MonoButton* b : buttons) {
        EXPECT_TRUE(b->isVisible());
        titles << b->title();
    }
    EXPECT_EQ(titles, (QStringList{"+ Add", "Export CSV", "Clear"}));
    // Left to right, at the right edge with 12 points to spare.
    EXPECT_LT(header.addButton()->x(), header.exportButton()->x());
    EXPECT_LT(header.exportButton()->x(), header.clearButton()->x());
    // QRect::right() is the last point inside, hence the + 1 to get the outer edge.
    EXPECT_EQ(header.clearButton()->geometry().right() + 1, header.width() - 12);

    QTest::mouseClick(header.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(m_store->tracks().isEmpty());
    for (MonoButton* b : buttons)
        EXPECT_FALSE(b->isVisible());
}

TEST_F(HeaderFooter, AddButtonOpensTheDialog)
{
    Header header(*m_store);
    header.show();
    add({"a.mp3"});
    // The test dialog returns these picks, so one track in the store becomes two by the time the
    // click returns.
    m_services.picks = {file("b.mp3")};
    QTest::mouseClick(header.addButton(), Qt::LeftButton);
    EXPECT_EQ(m_services.openDialogRuns, 1);
    EXPECT_EQ(m_store->tracks().size(), 2);
}

TEST_F(HeaderFooter, HeaderKeepsTheWindowControlsAreaAtTheLeft)
{
    Header header(*m_store);
    header.resize(900, Header::barHeight);
    header.show();
    EXPECT_EQ(header.height(), 46);
    EXPECT_EQ(header.windowControlsArea()->geometry(), QRect(0, 0, 76, 46));
}

#include "app/window/Accessibility.h"
#include "app/window/KeyHandler.h"
#include "app/window/MainWindow.h"
#include "tests/app/WindowFixture.h"
#include "ui/theme/FocusFrame.h"
#include "ui/theme/MonoButton.h"
#include "ui/views/detail/Chip.h"
#include "ui/views/window/ContentView.h"
#include "ui/views/detail/Detail.h"
#include "ui/views/window/EmptyState.h"
#include "ui/views/window/Header.h"
#include "ui/views/detail/ResultView.h"
#include "ui/views/detail/Stat.h"
#include "ui/views/detail/TempoTile.h"
#include "ui/views/list/TrackList.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

struct Node {
    QAccessible::Role role;
    QString name;
    QAccessible::State state;
    QObject* object;
};

// Every interface under `root`, depth first, as a screen reader walks them.
void walk(QAccessibleInterface* root, QList<Node>& nodes)
{
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child)
            continue;
        nodes.append({child->role(), child->text(QAccessible::Name), child->state(), child->object()});
        walk(child, nodes);
    }
}

class AccessibilityTest : public WindowFixture<> {
protected:
    AccessibilityTest()
    {
        Accessibility::install();
        m_services.analyzer->result.keyStrength = 0.8;
        m_services.analyzer->result.bpm = 120;
        m_services.analyzer->result.duration = 200;
        m_window = std::make_unique<MainWindow>(*m_store);
        new KeyHandler(*m_store, m_window.get());
        showActive();
        // Analysed at once by the fake: A minor (8A), 120 BPM, 3:20, C major runner-up.
        EXPECT_TRUE(addAnalysed({"Intro.wav", "Outro.wav"}));
        // The layout shows the result view's widgets from the event loop.
        EXPECT_TRUE(eventually([this] { return resultView() && resultView()->isVisible(); }));
    }

    ResultView* resultView() const
    {
        Detail* detail = m_window->content()->detail();
        return detail ? qobject_cast<ResultView*>(detail->formView()) : nullptr;
    }

    QList<Node> nodes() const
    {
        QList<Node> all;
        walk(QAccessible::queryAccessibleInterface(m_window.get()), all);
        return all;
    }

    // The list's rows: their names, and which are selected.
    std::pair<QStringList, QList<bool>> rows() const
    {
        std::pair<QStringList, QList<bool>> result;
        for (const Node& node : nodes()) {
            if (node.role == QAccessible::ListItem) {
                result.first << node.name;
                result.second << bool(node.state.selected);
            }
        }
        return result;
    }
};

TEST_F(AccessibilityTest, ScreenReaderHearsEveryControlItsValueAndTheSelectedRow)
{
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(m_window.get());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->role(), QAccessible::Window);
    EXPECT_EQ(top->text(QAccessible::Name), "Zovra");

    const QList<Node> all = nodes();
    // Nothing that can be pressed or reached with Tab goes unnamed.
    for (const Node& node : all) {
        const auto* widget = qobject_cast<QWidget*>(node.object);
        const bool control = node.role == QAccessible::Button || node.role == QAccessible::RadioButton
                             || (widget && (widget->focusPolicy() & Qt::TabFocus));
        if (control) {
            EXPECT_FALSE(node.name.isEmpty()) << (node.object ? node.object->metaObject()->className() : "?");
        }
    }

    const struct {
        QAccessible::Role role;
        const char* name;
    } expected[] = {
        {QAccessible::Button, "Close"},
        {QAccessible::Button, "Add Files"},
        {QAccessible::Button, "Export CSV"},
        {QAccessible::Button, "Clear All"},
        {QAccessible::Button, "Play preview"},
        {QAccessible::Button, "Show in Folder"},
        {QAccessible::StaticText, "Intro.wav"},
        {QAccessible::Graphic, "Key wheel: 8A marked"},
        {QAccessible::Button, "Key: A minor"},
        {QAccessible::Button, "Mixes with: 7A 9A 8B"},
        {QAccessible::Button, "Tempo 120 BPM"},
        {QAccessible::RadioButton, "Halve tempo"},
        {QAccessible::RadioButton, "Double tempo"},
        {QAccessible::StaticText, "Alt key: C major, 8B"},
        {QAccessible::StaticText, "Key confidence: 4 of 4"},
        {QAccessible::List, "Tracks"},
        {QAccessible::StaticText, "A HARLUNE tool."},
    };
    for (const auto& e : expected) {
        const bool found = std::any_of(all.cbegin(), all.cend(),
                                       [&](const Node& n) { return n.role == e.role && n.name == e.name; });
        EXPECT_TRUE(found) << e.name;
    }
    // The footer's full stop is part of the credit, not a text of its own.
    EXPECT_TRUE(std::none_of(all.cbegin(), all.cend(), [](const Node& n) { return n.name == "."; }));
    for (const Node& node : all) {
        if (node.name == "Halve tempo" || node.name == "Double tempo") {
            EXPECT_TRUE(node.state.checkable) << node.name.toStdString();
            EXPECT_FALSE(node.state.checked) << node.name.toStdString();
        }
    }

    // The rows carry their whole result; the selection is the store's.
    const QStringList names{QString::fromUtf8("Intro — A minor, 8A, 120 BPM, 3:20"),
                            QString::fromUtf8("Outro — A minor, 8A, 120 BPM, 3:20")};
    EXPECT_EQ(rows().first, names);
    EXPECT_EQ(rows().second, QList<bool>({true, false}));
    m_store->move(1);
    EXPECT_EQ(rows().second, QList<bool>({false, true}));
    m_store->setSelection({});
    EXPECT_EQ(rows().second, QList<bool>({false, false}));
}

TEST_F(AccessibilityTest, TabReachesTheControlsWhileTheWindowsKeysKeepWorking)
{
    ResultView* result = resultView();
    Chip* halve = result->tempoTile()->halveChip();
    Chip* doubleIt = result->tempoTile()->doubleChip();

    // Nothing inside has the focus as the window opens, and no ring shows:
    // the keyboard has not been used yet.
    const auto* frame = m_window->findChild<FocusFrame*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), m_window.get());
    EXPECT_FALSE(frame->isVisible());
    QList<QWidget*> reached;
    for (int i = 0; i < 40 && !reached.contains(halve); ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    EXPECT_TRUE(reached.contains(m_window->content()->trackList()));
    EXPECT_TRUE(reached.contains(result->keyTile()));
    ASSERT_EQ(QApplication::focusWidget(), halve);

    // Return presses the focused control; Space toggles the focused tempo
    // choice and plays nothing; elsewhere Space plays the selected track.
    QTest::keyClick(halve, Qt::Key_Return);
    EXPECT_EQ(m_store->selected()->bpmFactor(), 0.5);
    EXPECT_TRUE(halve->isChecked());
    QTest::keyClick(halve, Qt::Key_Space);
    EXPECT_EQ(m_store->selected()->bpmFactor(), 1.0);
    QTest::keyClick(doubleIt, Qt::Key_Space);
    EXPECT_EQ(m_store->selected()->bpmFactor(), 2.0);
    EXPECT_TRUE(m_services.playerLog->isEmpty());
    result->keyTile()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(result->keyTile(), Qt::Key_Space);
    EXPECT_EQ(*m_services.playerLog, QStringList{"play Intro.wav"});
    QTest::keyClick(halve, Qt::Key_Down);
    EXPECT_EQ(m_store->selected()->name(), "Outro");

    // The ring surrounds the focused control, also in a panel showing
    // another track, and is drawn outside it.
    m_store->move(-1);
    ASSERT_TRUE(eventually([&] { return resultView() && resultView()->isVisible(); }));
    doubleIt = resultView()->tempoTile()->doubleChip();
    const QRect chip(doubleIt->mapTo(m_window.get(), QPoint(0, 0)), doubleIt->size());
    const int margin = FocusFrame::marginFor(*doubleIt);
    const QPoint ringEdge(chip.left() - margin, chip.center().y());
    const QColor before = m_window->grab().toImage().pixelColor(ringEdge);
    doubleIt->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), chip.adjusted(-margin, -margin, margin, margin));
    EXPECT_NE(m_window->grab().toImage().pixelColor(ringEdge), before);
    // Not for the list, whose selected row shows the focus itself.
    m_window->content()->trackList()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(AccessibilityTest, MenuKeyAndShiftF10OpenTheSelectedRowsMenuCtrlQQuits)
{
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        QStringList titles;
        const OpenMenuWatch watch([&](QMenu& menu) {
            for (QAction* action : menu.actions())
                titles << action->text();
            menu.close();
            return true;
        });
        QTest::keyClick(m_window.get(), key, modifiers);
        EXPECT_EQ(titles, QStringList({"Show in Folder", "Copy Key", "Copy BPM"})) << key;
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    EXPECT_EQ(m_store->selected()->name(), "Intro");

    QTest::keyClick(m_window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(AccessibilityTest, TabGoesInReadingOrder)
{
    QStringList names;
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names << QAccessible::queryAccessibleInterface(QApplication::focusWidget())->text(QAccessible::Name);
    }
    EXPECT_EQ(names, QStringList({"Close", "Minimise", "Maximise", "Add Files", "Export CSV", "Clear All", "Tracks",
                                  "Play preview", "Show in Folder"}));
}

// Only the widget with the keyboard focus says it has it: a row is focused
// only while the list is, and entering the list lands on the selected row.
TEST_F(AccessibilityTest, TheFocusScreenReadersHearIsTheKeyboardFocus)
{
    TrackList* list = m_window->content()->trackList();
    MonoButton* add = m_window->content()->header()->addButton();
    auto focusedRows = [&] {
        QList<int> focused;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
        for (int i = 0; i < iface->childCount(); ++i)
            if (iface->child(i)->state().focused)
                focused << i;
        return focused;
    };
    add->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(focusedRows(), QList<int>());
    m_store->move(1); // as a click on a row does
    EXPECT_EQ(focusedRows(), QList<int>());
    m_store->move(-1);

    // Up and Down move the focus with the selection: Return then presses
    // nothing behind the reader's back.
    QTest::keyClick(add, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(m_store->selected()->name(), "Outro");
    EXPECT_EQ(focusedRows(), QList<int>({1}));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(m_services.openDialogRuns, 0);

    // Tab out and back in: the selected row is the focused one.
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_EQ(focusedRows(), QList<int>());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(focusedRows(), QList<int>({1}));
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(list)->child(1);
    EXPECT_TRUE(row->state().selected);
    EXPECT_EQ(row->text(QAccessible::Name), QString::fromUtf8("Outro — A minor, 8A, 120 BPM, 3:20"));
}

// A new selection changes a few texts of the same panel, and the focus stays
// on the control that had it.
TEST_F(AccessibilityTest, ASelectionChangeKeepsThePanelAndItsFocus)
{
    Detail* detail = m_window->content()->detail();
    detail->playButton()->setFocus(Qt::TabFocusReason);
    QSignalSpy focusMoves(qApp, &QApplication::focusChanged);
    m_store->move(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_window->content()->detail(), detail);
    EXPECT_EQ(QApplication::focusWidget(), detail->playButton());
    EXPECT_EQ(focusMoves.size(), 0);
    EXPECT_EQ(resultView()->keyTile()->accessibleName(), "Key: A minor");
    QTest::keyClick(detail->playButton(), Qt::Key_Return);
    EXPECT_EQ(*m_services.playerLog, QStringList{"play Outro.wav"});
}

TEST_F(AccessibilityTest, ClearAllLeavesTheFocusOnTheEmptyStatesButton)
{
    m_window->content()->trackList()->setFocus(Qt::TabFocusReason);
    QSignalSpy focusMoves(qApp, &QApplication::focusChanged);
    QTest::keyClick(m_window.get(), Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(m_store->tracks().isEmpty());
    EmptyState* empty = m_window->content()->emptyState();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), empty->browseButton());
    // Read with what the empty window asks for, not only "or browse".
    QAccessibleInterface* browse = QAccessible::queryAccessibleInterface(empty->browseButton());
    EXPECT_EQ(browse->text(QAccessible::Description),
              "No tracks yet: drop audio files or folders on the window, or browse for them");
    // The focus moved once, straight there.
    EXPECT_EQ(focusMoves.size(), 1);

    // Files arriving take the focus from the button that goes to the list.
    m_store->add({touch(m_dir.path(), "Again.wav")});
    EXPECT_EQ(QApplication::focusWidget(), m_window->content()->trackList());
    // And the Clear button pressed from the keyboard leaves it there too.
    MonoButton* clear = m_window->content()->header()->clearButton();
    clear->setFocus(Qt::TabFocusReason);
    focusMoves.clear();
    QTest::keyClick(clear, Qt::Key_Return);
    EXPECT_EQ(focusMoves.size(), 1);
    ASSERT_NE(m_window->content()->emptyState(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), m_window->content()->emptyState()->browseButton());
}

TEST_F(AccessibilityTest, TheRowMenuOpensOnItsFirstItem)
{
    // Lit after a moment on its own, at once by Down.
    for (const bool pressDown : {false, true}) {
        QString active;
        const OpenMenuWatch watch([&](QMenu& menu) {
            if (pressDown && !menu.activeAction())
                QTest::keyClick(&menu, Qt::Key_Down);
            if (!menu.activeAction())
                return false;
            active = menu.activeAction()->text();
            menu.close();
            return true;
        });
        QTest::keyClick(m_window.get(), Qt::Key_Menu);
        EXPECT_EQ(active, "Show in Folder") << pressDown;
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
}

// Qt tells screen readers the window was activated whenever its window gets
// or loses the keyboard focus; a row menu taking the keyboard and giving it
// back must not reach the window as such (a reader would say the window's
// title over the menu and over the row).
TEST_F(AccessibilityTest, TheRowMenuDoesNotReactivateTheWindow)
{
    struct FocusRecorder : QObject {
        QStringList seen;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
                seen << QString(event->type() == QEvent::FocusIn ? "in " : "out ")
                            + static_cast<QWindow*>(watched)->title();
            return false;
        }
    } recorder;
    QWindow* window = m_window->windowHandle();
    window->installEventFilter(&recorder);
    auto openAndCloseTheMenu = [this] {
        bool opened = false;
        const OpenMenuWatch watch([&](QMenu& menu) {
            if (!menu.activeAction())
                return false;
            opened = true;
            QTest::keyClick(&menu, Qt::Key_Escape);
            return true;
        });
        QTest::keyClick(m_window.get(), Qt::Key_Menu);
        return opened;
    };
    EXPECT_TRUE(openAndCloseTheMenu());
    m_window->activateWindow(); // as the window system does once the menu is gone
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    EXPECT_EQ(recorder.seen, QStringList());

    // Any other window that takes the keyboard, straight from a menu too (a
    // dialog the menu opened), and a real change of the active window are told.
    EXPECT_TRUE(openAndCloseTheMenu());
    QWidget dialog;
    dialog.setWindowTitle("Export");
    dialog.show();
    dialog.windowHandle()->installEventFilter(&recorder);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(dialog.windowHandle(), &in);
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(window, &away);
    EXPECT_EQ(recorder.seen, QStringList({"in Export", "out ZOVRA"}));
    window->removeEventFilter(&recorder);
}

// A screen reader finds an open menu among the application's children, so it
// says the menu with its items rather than dropping it as a dead object.
TEST_F(AccessibilityTest, AnOpenMenuIsAmongTheApplicationsChildren)
{
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    const int windows = application->childCount();
    int index = -2;
    QAccessibleInterface* parent = nullptr;
    const OpenMenuWatch watch([&](QMenu& menu) {
        QAccessibleInterface* opened = QAccessible::queryAccessibleInterface(&menu);
        parent = opened->parent();
        index = application->indexOfChild(opened);
        if (index >= 0) {
            EXPECT_EQ(application->child(index), opened);
        }
        EXPECT_EQ(application->childCount(), windows + 1);
        menu.close();
        return true;
    });
    QTest::keyClick(m_window.get(), Qt::Key_Menu);
    EXPECT_EQ(parent, application);
    EXPECT_EQ(index, windows);
    EXPECT_EQ(application->childCount(), windows);
}

} // namespace

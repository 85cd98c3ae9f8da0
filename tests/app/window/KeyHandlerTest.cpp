/*
 * Sends key presses to a bare window and checks which ones a KeyHandler takes for the track list
 * and which it lets through. The fixture places a focused recorder and a text field in that
 * window, puts two analysed tracks in the store and attaches the handler to both store and window.
 * A key that shows up in the recorder was passed on; an empty recorder means it was consumed. The
 * effects are read back from the store, the player log and the test's own clipboard list, so a
 * test must clear these before it presses a key if earlier steps may have touched them.
 */
#include "app/window/KeyHandler.h"
#include "tests/app/WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Notes the keys that reach it, i.e. the ones the handler passed on.
class KeyRecorder : public QWidget {
public:
    explicit KeyRecorder(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QList<QKeyCombination> received;

protected:
    // The base class is not called, so the event stays accepted and does not travel on to the
    // parent widget.
    void keyPressEvent(QKeyEvent* event) override
    {
        // QTest presses the modifiers on their own first.
        static const QList<int> modifierKeys{Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta};
        if (!modifierKeys.contains(event->key()))
            received << event->keyCombination();
    }
};

// A window with a key recorder (focused) and a text field, two tracks
// "a.wav" and "b.wav" analysed as A minor at 120 BPM, "a.wav" selected.
class KeyHandlerTest : public WindowFixture<QWidget> {
protected:
    KeyHandlerTest()
    {
        // Set before the tracks are added, because their analysis takes its tempo from here.
        m_services.analyzer->result.bpm = 120;
        m_window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_window.get());
        m_recorder = new KeyRecorder(m_window.get());
        m_field = new QLineEdit(m_window.get());
        column->addWidget(m_recorder);
        column->addWidget(m_field);
        // Deleted by hand in the destructor. m_window is a member of the base class, so it is
        // destroyed only after that destructor's body has run.
        m_handler = new KeyHandler(*m_store, m_window.get());
        // EXPECT, not ASSERT: the ASSERT macros return from the function, which a constructor does
        // not allow.
        EXPECT_TRUE(addAnalysed({"a.wav", "b.wav"}));

        showActive();
        m_recorder->setFocus();
    }

    // Before the window it watches starts to go.
    ~KeyHandlerTest() override { delete m_handler; }

    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, key, modifiers);
    }

    QStringList names() const { return listedFileNames(*m_store); }
    int selectedIndex() const { return m_store->indexOf(m_store->selection()); }
    void select(int index)
    {
        // A negative index clears the selection through a null id; any other index must be below
        // the number of tracks.
        m_store->setSelection(index < 0 ? QUuid() : m_store->tracks()[index]->id());
    }

    KeyRecorder* m_recorder;
    QLineEdit* m_field;
    KeyHandler* m_handler;
};

// One row of the key table: the selection and the key to press, then the state expected
// afterwards. The rows are filled by position, so the order of the fields matters.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int selectedBefore; // -1: nothing selected
    // True if the key must not reach the recorder.
    bool consumed;
    QStringList tracksAfter;
    int selectedAfter;
    // Compared with the whole log, so an empty list also demands that nothing was played.
    QStringList playerLog;
    QStringList copied;
};

TEST_F(KeyHandlerTest, TableOfKeys)
{
    const QStringList both{"a.wav", "b.wav"};
    // Example: "Delete removes" starts with "b.wav" (index 1) selected, leaves only "a.wav" and
    // expects the selection to fall back to index 0.
    const KeyCase cases[] = {
        {"Space plays", Qt::Key_Space, Qt::NoModifier, 0, true, both, 0, {"play a.wav"}, {}},
        {"Shift+Space plays", Qt::Key_Space, Qt::ShiftModifier, 0, true, both, 0, {"play a.wav"}, {}},
        {"Ctrl+Space passes", Qt::Key_Space, Qt::ControlModifier, 0, false, both, 0, {}, {}},
        {"Space without selection", Qt::Key_Space, Qt::NoModifier, -1, true, both, -1, {}, {}},
        {"Backspace removes", Qt::Key_Backspace, Qt::NoModifier, 0, true, {"b.wav"}, 0, {}, {}},
        {"Delete removes", Qt::Key_Delete, Qt::NoModifier, 1, true, {"a.wav"}, 0, {}, {}},
        {"Ctrl+Backspace passes", Qt::Key_Backspace, Qt::ControlModifier, 0, false, both, 0, {}, {}},
        {"Ctrl+Delete passes", Qt::Key_Delete, Qt::ControlModifier, 0, false, both, 0, {}, {}},
        {"Backspace without selection", Qt::Key_Backspace, Qt::NoModifier, -1, true, both, -1, {}, {}},
        {"Down moves", Qt::Key_Down, Qt::NoModifier, 0, true, both, 1, {}, {}},
        {"Alt+Down moves", Qt::Key_Down, Qt::AltModifier, 0, true, both, 1, {}, {}},
        {"Down stops at the end", Qt::Key_Down, Qt::NoModifier, 1, true, both, 1, {}, {}},
        {"Down without selection", Qt::Key_Down, Qt::NoModifier, -1, true, both, 0, {}, {}},
        {"Up moves", Qt::Key_Up, Qt::NoModifier, 1, true, both, 0, {}, {}},
        {"Ctrl+Up passes", Qt::Key_Up, Qt::ControlModifier, 1, false, both, 1, {}, {}},
        {"Ctrl+C copies", Qt::Key_C, Qt::ControlModifier, 0, true, both, 0, {}, {"Am 120"}},
        {"Ctrl+Shift+C copies", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, 0, true, both, 0, {}, {"Am 120"}},
        {"C passes", Qt::Key_C, Qt::NoModifier, 0, false, both, 0, {}, {}},
        {"Ctrl+C without selection passes", Qt::Key_C, Qt::ControlModifier, -1, false, both, -1, {}, {}},
        {"Other keys pass", Qt::Key_A, Qt::NoModifier, 0, false, both, 0, {}, {}},
        {"Return passes", Qt::Key_Return, Qt::NoModifier, 0, false, both, 0, {}, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair of tracks each time.
        m_store->clear();
        m_services.playerLog->clear();
        ASSERT_TRUE(addAnalysed({"a.wav", "b.wav"}));
        // Only after the tracks are added again, as the index refers to the new pair.
        select(c.selectedBefore);
        m_services.clipboard.clear();
        m_recorder->received.clear();
        // Stopping comes before the log is emptied, so that whatever it may log is not taken for
        // an effect of the key.
        m_store->preview().stop();
        m_services.playerLog->clear();

        press(m_recorder, c.key, c.modifiers);

        EXPECT_EQ(m_recorder->received.isEmpty(), c.consumed);
        EXPECT_EQ(names(), c.tracksAfter);
        EXPECT_EQ(selectedIndex(), c.selectedAfter);
        EXPECT_EQ(*m_services.playerLog, c.playerLog);
        EXPECT_EQ(m_services.clipboard, c.copied);
    }
}

TEST_F(KeyHandlerTest, CopyShowsToastAndUsesTheDisplayedTempo)
{
    // 120 BPM times 2.0 is the 240 expected in both the copied text and the toast.
    m_store->tracks()[0]->setBpmFactor(2.0);
    press(m_recorder, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_services.clipboard, QStringList{"Am 240"});
    EXPECT_EQ(m_store->toast().text(), "Copied  Am 240");
}

TEST_F(KeyHandlerTest, CopyPassesWhileTheSelectedTrackIsAnalysed)
{
    m_store->add({touch(m_dir.path(), "wait.wav")});
    // Index 2 is the track just added, behind the fixture's two. Nothing waits for its analysis,
    // and the assertion below makes sure that it is still pending.
    select(2);
    ASSERT_TRUE(m_store->selected()->isPending());
    press(m_recorder, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_recorder->received.size(), 1);
    EXPECT_TRUE(m_services.clipboard.isEmpty());
    EXPECT_TRUE(m_store->toast().text().isEmpty());
}

TEST_F(KeyHandlerTest, TextFieldKeepsEveryKey)
{
    m_field->setFocus();
    m_field->setText("ab");
    // The cursor stands behind "ab" after setText: Backspace takes "b", Delete finds nothing to
    // its right, Up and Down change no text, and Space is typed.
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Up, Qt::Key_Down, Qt::Key_Space})
        press(m_field, key);
    // Ctrl+C goes to the field's own copy.
    m_field->selectAll();
    press(m_field, Qt::Key_C, Qt::ControlModifier);

    EXPECT_EQ(names(), QStringList({"a.wav", "b.wav"}));
    EXPECT_EQ(selectedIndex(), 0);
    EXPECT_TRUE(m_services.playerLog->isEmpty());
    EXPECT_EQ(m_field->text(), "a "); // Backspace removed "b", Space typed
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a ");
    EXPECT_TRUE(m_services.clipboard.isEmpty());
}

TEST_F(KeyHandlerTest, NothingFiresWhileADialogIsActive)
{
    QDialog dialog(m_window.get());
    auto* inside = new KeyRecorder(&dialog);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    inside->setFocus();

    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Down, Qt::Key_Space})
        press(inside, key);
    press(inside, Qt::Key_C, Qt::ControlModifier);

    // Three keys from the loop and Ctrl+C.
    EXPECT_EQ(inside->received.size(), 4);
    EXPECT_EQ(names(), QStringList({"a.wav", "b.wav"}));
    EXPECT_EQ(selectedIndex(), 0);
    EXPECT_TRUE(m_services.playerLog->isEmpty());
    EXPECT_TRUE(m_services.clipboard.isEmpty());
}

TEST_F(KeyHandlerTest, RecognisesTextEditors)
{
    EXPECT_TRUE(KeyHandler::editsText(m_field));
    EXPECT_FALSE(KeyHandler::editsText(m_recorder));
    // A null widget is a valid argument and counts as no editor.
    EXPECT_FALSE(KeyHandler::editsText(nullptr));
}

} // namespace

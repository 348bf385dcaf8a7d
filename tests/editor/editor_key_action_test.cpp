#include "editor/editor_key_action.h"

#include "app/fake_audio_devices.h"
#include "editor_fixture.h"

using namespace orvel;
using Kind = EditorKeyAction::Kind;

namespace {

EditorKey key(int qtKey, Qt::KeyboardModifiers modifiers, bool inPanel, quint32 scanCode = 0,
              QString text = {})
{
    EditorKey k;
    k.key = qtKey;
    k.scanCode = scanCode;
    k.modifiers = modifiers;
    k.text = text.isEmpty() && qtKey >= 0x20 && qtKey < 0x7f ? QString(QChar(qtKey)).toLower()
                                                              : text;
    k.inPianoRollPanel = inPanel;
    return k;
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kMeta = Qt::MetaModifier;

struct Row {
    const char *name;
    EditorKey key;
    EditorKeyAction expected;
};

EditorKeyAction tool(PianoRollTool t)
{
    return {Kind::tool, t};
}

EditorKeyAction act(Kind kind)
{
    return {kind, PianoRollTool::Arrow};
}

} // namespace

TEST(EditorKeyActionTest, KeyTable)
{
    const QList<Row> rows{
        // The transport keys act everywhere, whatever is held.
        {"space in the main window", key(Qt::Key_Space, kNone, false), act(Kind::playStop)},
        {"ctrl-space in the panel", key(Qt::Key_Space, kCtrl, true), act(Kind::playStop)},
        {"home with alt", key(Qt::Key_Home, kAlt, false), act(Kind::goToStart)},
        {"left with shift", key(Qt::Key_Left, kShift, false), act(Kind::previousBar)},
        {"right with meta", key(Qt::Key_Right, kMeta | kCtrl, true), act(Kind::nextBar)},
        // Everything else stays out of other windows.
        {"A in the main window", key(Qt::Key_A, kNone, false), act(Kind::none)},
        {"ctrl-C in the main window", key(Qt::Key_C, kCtrl, false), act(Kind::none)},
        {"ctrl-/ in the main window", key(Qt::Key_Slash, kCtrl, false), act(Kind::none)},
        // Ctrl keys of the panel.
        {"ctrl-/", key(Qt::Key_Slash, kCtrl, true), act(Kind::toggleShortcutSheet)},
        {"plain / is not the sheet", key(Qt::Key_Slash, kNone, true), act(Kind::none)},
        {"ctrl-X", key(Qt::Key_X, kCtrl, true), act(Kind::cut)},
        {"ctrl-C", key(Qt::Key_C, kCtrl, true), act(Kind::copy)},
        {"ctrl-V", key(Qt::Key_V, kCtrl, true), act(Kind::paste)},
        {"ctrl-M", key(Qt::Key_M, kCtrl, true), act(Kind::mergeOrSlur)},
        {"ctrl-Z is not the map's", key(Qt::Key_Z, kCtrl, true), act(Kind::none)},
        {"ctrl-A is not a tool", key(Qt::Key_A, kCtrl, true), act(Kind::none)},
        // Tools, with or without Shift, never with Alt or Meta.
        {"A", key(Qt::Key_A, kNone, true), tool(PianoRollTool::Arrow)},
        {"S", key(Qt::Key_S, kNone, true), tool(PianoRollTool::Pencil)},
        {"shift-S", key(Qt::Key_S, kShift, true), tool(PianoRollTool::Pencil)},
        {"D", key(Qt::Key_D, kNone, true), tool(PianoRollTool::Eraser)},
        {"F", key(Qt::Key_F, kNone, true), tool(PianoRollTool::Scissors)},
        {"alt-S", key(Qt::Key_S, kAlt, true), act(Kind::none)},
        {"meta-S", key(Qt::Key_S, kMeta, true), act(Kind::none)},
        {"G", key(Qt::Key_G, kNone, true), act(Kind::none)},
        // Physical keys: on a French layout the key typing A sits where Q
        // is, and the key in A's place types Q.
        {"A's place typing q", key(Qt::Key_Q, kNone, true, EditorScanCode::A),
         tool(PianoRollTool::Arrow)},
        {"Q's place typing a", key(Qt::Key_A, kNone, true, 24), act(Kind::none)},
        {"C's place with ctrl", key(Qt::Key_J, kCtrl, true, EditorScanCode::C), act(Kind::copy)},
        {"M's place", key(Qt::Key_Comma, kCtrl, true, EditorScanCode::M),
         act(Kind::mergeOrSlur)},
        // The sheet goes by the typed slash, wherever the key is.
        {"slash typed on another key", key(Qt::Key_Slash, kCtrl, true, 16),
         act(Kind::toggleShortcutSheet)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(editorKeyAction(row.key), row.expected) << row.name;
}

class EditorKeyPerformTest : public orvel::test::EditorFixture {
  protected:
    orvel::testing::FakeMIDIPreviewPlayer player;

    bool perform(Kind kind)
    {
        return performEditorKeyAction(act(kind), model(), player);
    }
};

TEST_F(EditorKeyPerformTest, CutWithNothingSelectedKeepsTheClipboardAndRecordsNoStep)
{
    using orvel::test::note;
    model().setDocument(orvel::test::song({orvel::test::track({note(0, 480), note(480, 480)})}));
    model().setSelectedNoteIDs({model().document().tracks[0].notes[0].id});
    ASSERT_TRUE(perform(Kind::copy));
    const QList<NoteEvent> clipboard = model().clipboard();
    ASSERT_EQ(clipboard.size(), 1);
    const qsizetype steps = model().undoStack().size();

    model().setSelectedNoteIDs({});
    EXPECT_TRUE(perform(Kind::cut));
    EXPECT_EQ(model().clipboard(), clipboard);
    EXPECT_EQ(model().undoStack().size(), steps);
    EXPECT_EQ(model().document().tracks[0].notes.size(), 2);

    // With a selection the cut copies, then deletes as one step.
    model().setSelectedNoteIDs({model().document().tracks[0].notes[1].id});
    EXPECT_TRUE(perform(Kind::cut));
    EXPECT_EQ(model().clipboard().size(), 1);
    EXPECT_EQ(model().clipboard()[0].tick, 480);
    EXPECT_EQ(model().document().tracks[0].notes.size(), 1);
    EXPECT_EQ(model().undoStack().size(), steps + 1);
}

TEST_F(EditorKeyPerformTest, PasteWithAnEmptyClipboardIsTakenAndChangesNothing)
{
    model().setDocument(orvel::test::song({orvel::test::track({orvel::test::note(0, 480)})}));
    const qsizetype steps = model().undoStack().size();
    EXPECT_TRUE(perform(Kind::paste));
    EXPECT_EQ(model().undoStack().size(), steps);
    EXPECT_EQ(model().document().tracks[0].notes.size(), 1);
    EXPECT_FALSE(model().isDirty());
}

TEST_F(EditorKeyPerformTest, ToolsAndTheSheetKey)
{
    EXPECT_TRUE(performEditorKeyAction(tool(PianoRollTool::Eraser), model(), player));
    EXPECT_EQ(model().currentTool(), PianoRollTool::Eraser);
    // The sheet's flag lives in the application state, not here.
    EXPECT_FALSE(perform(Kind::toggleShortcutSheet));
    EXPECT_FALSE(perform(Kind::none));
}

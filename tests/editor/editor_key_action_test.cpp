/*
 * Checks the editor's keys in two stages: which action a key press stands for, and what carrying
 * out that action does to the model. The first stage is a table that needs no model; each row's
 * key goes through editorKeyAction and the result is compared. The second hands actions straight
 * to performEditorKeyAction, then looks at the clipboard, selection, notes and undo stack. Its
 * return value says whether the key was taken, which is not the same as whether something changed:
 * a cut with nothing selected is taken and leaves the song alone.
 */
#include "editor/editor_key_action.h"

#include "app/fake_audio_devices.h"
#include "editor_fixture.h"

using namespace orvel;
using EditorKind = EditorKeyAction::Kind;

namespace {

// Builds a key press for one table row. A scan code of 0 stands for no known place on the
// keyboard; such rows are expected to be matched by the key code instead.
EditorKey key(int qtKey, Qt::KeyboardModifiers modifiers, bool inPanel, quint32 scanCode = 0,
              QString text = {})
{
    EditorKey k;
    k.key = qtKey;
    k.scanCode = scanCode;
    k.modifiers = modifiers;
    // Without a given text, a printable ASCII key gets its own lower-case character: Qt::Key_A is
    // 0x41 and gives "a". Keys outside 0x20 to 0x7e, such as Home or the arrows, keep an empty
    // text.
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
    return {EditorKind::tool, t};
}

EditorKeyAction act(EditorKind kind)
{
    // The action always carries a tool, so kinds that choose none are given Arrow as a filler.
    return {kind, PianoRollTool::Arrow};
}

} // namespace

TEST(EditorKeyActionTest, KeyTable)
{
    // Many rows differ from a neighbour in one point only, such as the window, a modifier or the
    // scan code. For letters a given scan code outranks the key code: Key_A alone picks the arrow
    // tool, Key_A with scan code 24 does nothing, and Key_Q in A's place picks the arrow tool.
    const QList<Row> rows{
        // The transport keys act everywhere, whatever is held.
        {"space in the main window", key(Qt::Key_Space, kNone, false), act(EditorKind::playStop)},
        {"ctrl-space in the panel", key(Qt::Key_Space, kCtrl, true), act(EditorKind::playStop)},
        {"home with alt", key(Qt::Key_Home, kAlt, false), act(EditorKind::goToStart)},
        {"left with shift", key(Qt::Key_Left, kShift, false), act(EditorKind::previousBar)},
        {"right with meta", key(Qt::Key_Right, kMeta | kCtrl, true), act(EditorKind::nextBar)},
        // Everything else stays out of other windows.
        {"A in the main window", key(Qt::Key_A, kNone, false), act(EditorKind::none)},
        {"ctrl-C in the main window", key(Qt::Key_C, kCtrl, false), act(EditorKind::none)},
        {"ctrl-/ in the main window", key(Qt::Key_Slash, kCtrl, false), act(EditorKind::none)},
        // Ctrl keys of the panel.
        {"ctrl-/", key(Qt::Key_Slash, kCtrl, true), act(EditorKind::toggleShortcutSheet)},
        {"plain / is not the sheet", key(Qt::Key_Slash, kNone, true), act(EditorKind::none)},
        {"ctrl-X", key(Qt::Key_X, kCtrl, true), act(EditorKind::cut)},
        {"ctrl-C", key(Qt::Key_C, kCtrl, true), act(EditorKind::copy)},
        {"ctrl-V", key(Qt::Key_V, kCtrl, true), act(EditorKind::paste)},
        {"ctrl-M", key(Qt::Key_M, kCtrl, true), act(EditorKind::mergeOrSlur)},
        {"ctrl-Z is not the map's", key(Qt::Key_Z, kCtrl, true), act(EditorKind::none)},
        {"ctrl-A selects every note, not the arrow tool", key(Qt::Key_A, kCtrl, true),
         act(EditorKind::selectAll)},
        {"ctrl-A in the main window", key(Qt::Key_A, kCtrl, false), act(EditorKind::none)},
        {"A's place with ctrl typing q", key(Qt::Key_Q, kCtrl, true, EditorScanCode::A),
         act(EditorKind::selectAll)},
        // Tools, with or without Shift, never with Alt or Meta.
        {"A", key(Qt::Key_A, kNone, true), tool(PianoRollTool::Arrow)},
        {"S", key(Qt::Key_S, kNone, true), tool(PianoRollTool::Pencil)},
        {"shift-S", key(Qt::Key_S, kShift, true), tool(PianoRollTool::Pencil)},
        {"D", key(Qt::Key_D, kNone, true), tool(PianoRollTool::Eraser)},
        {"F", key(Qt::Key_F, kNone, true), tool(PianoRollTool::Scissors)},
        {"alt-S", key(Qt::Key_S, kAlt, true), act(EditorKind::none)},
        {"meta-S", key(Qt::Key_S, kMeta, true), act(EditorKind::none)},
        {"G", key(Qt::Key_G, kNone, true), act(EditorKind::none)},
        // Physical keys: on a French layout the key typing A sits where Q
        // is, and the key in A's place types Q.
        {"A's place typing q", key(Qt::Key_Q, kNone, true, EditorScanCode::A),
         tool(PianoRollTool::Arrow)},
        {"Q's place typing a", key(Qt::Key_A, kNone, true, 24), act(EditorKind::none)},
        {"C's place with ctrl", key(Qt::Key_J, kCtrl, true, EditorScanCode::C), act(EditorKind::copy)},
        {"M's place", key(Qt::Key_Comma, kCtrl, true, EditorScanCode::M),
         act(EditorKind::mergeOrSlur)},
        // The sheet goes by the typed slash, wherever the key is.
        {"slash typed on another key", key(Qt::Key_Slash, kCtrl, true, 16),
         act(EditorKind::toggleShortcutSheet)},
    };
    // EXPECT lets the loop go on after a mismatch, so one run shows every failing row by name.
    for (const Row &row : rows)
        EXPECT_EQ(editorKeyAction(row.key), row.expected) << row.name;
}

class EditorKeyPerformTest : public orvel::test::EditorFixture {
  protected:
    orvel::testing::FakeMIDIPreviewPlayer player;

    bool perform(EditorKind kind)
    {
        // Only for kinds without a tool of their own, since act() always fills in Arrow; a tool
        // action has to be passed to performEditorKeyAction directly.
        return performEditorKeyAction(act(kind), model(), player);
    }
};

TEST_F(EditorKeyPerformTest, CutWithNothingSelectedKeepsTheClipboardAndRecordsNoStep)
{
    using orvel::test::note;
    model().setDocument(orvel::test::song({orvel::test::track({note(0, 480), note(480, 480)})}));
    model().setSelectedNoteIDs({model().document().tracks[0].notes[0].id});
    ASSERT_TRUE(perform(EditorKind::copy));
    // A copy of the list, so that it can be compared with the clipboard after the empty cut.
    const QList<NoteEvent> clipboard = model().clipboard();
    ASSERT_EQ(clipboard.size(), 1);
    const qsizetype steps = model().undoStack().size();

    model().setSelectedNoteIDs({});
    // Taken even with nothing selected, but the note copied before stays on the clipboard and no
    // undo step appears.
    EXPECT_TRUE(perform(EditorKind::cut));
    EXPECT_EQ(model().clipboard(), clipboard);
    EXPECT_EQ(model().undoStack().size(), steps);
    EXPECT_EQ(model().document().tracks[0].notes.size(), 2);

    // With a selection the cut copies, then deletes as one step.
    model().setSelectedNoteIDs({model().document().tracks[0].notes[1].id});
    EXPECT_TRUE(perform(EditorKind::cut));
    EXPECT_EQ(model().clipboard().size(), 1);
    // The clipboard now holds the second note at its original tick 480, in place of the first note
    // copied from tick 0.
    EXPECT_EQ(model().clipboard()[0].tick, 480);
    EXPECT_EQ(model().document().tracks[0].notes.size(), 1);
    // One step for the whole cut: the deletion is recorded, the copying is not.
    EXPECT_EQ(model().undoStack().size(), steps + 1);
}

TEST_F(EditorKeyPerformTest, PasteWithAnEmptyClipboardIsTakenAndChangesNothing)
{
    model().setDocument(orvel::test::song({orvel::test::track({orvel::test::note(0, 480)})}));
    const qsizetype steps = model().undoStack().size();
    EXPECT_TRUE(perform(EditorKind::paste));
    EXPECT_EQ(model().undoStack().size(), steps);
    EXPECT_EQ(model().document().tracks[0].notes.size(), 1);
    // Neither setting the document nor the empty paste marks the song as changed.
    EXPECT_FALSE(model().isDirty());
}

TEST_F(EditorKeyPerformTest, SelectAllTakesEveryNoteOfTheCurrentTrackOnly)
{
    using orvel::test::note;
    using orvel::test::track;
    // The second track is there to catch a selection that reaches too far: its note must be
    // missing from the exact set compared below.
    model().setDocument(orvel::test::song({track({note(0, 480), note(480, 480)}), track({note(0, 960)})}));
    model().selectTrack(qsizetype(0));
    const qsizetype steps = model().undoStack().size();
    EXPECT_TRUE(perform(EditorKind::selectAll));
    const NoteList &notes = model().document().tracks[0].notes;
    EXPECT_EQ(model().selectedNoteIDs(), (QSet<QUuid>{notes[0].id, notes[1].id}));
    EXPECT_EQ(model().undoStack().size(), steps) << "a selection is no edit";
}

TEST_F(EditorKeyPerformTest, ToolsAndTheSheetKey)
{
    // Calls the function directly because perform() could only ask for the arrow tool.
    EXPECT_TRUE(performEditorKeyAction(tool(PianoRollTool::Eraser), model(), player));
    EXPECT_EQ(model().currentTool(), PianoRollTool::Eraser);
    // The sheet's flag lives in the application state, not here.
    EXPECT_FALSE(perform(EditorKind::toggleShortcutSheet));
    // An action of kind none reports false, unlike the empty cut and paste above, which count as
    // taken.
    EXPECT_FALSE(perform(EditorKind::none));
}

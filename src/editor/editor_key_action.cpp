/*
 * Turns one key press into an action in editorKeyAction, which changes no state, and then carries
 * it out in performEditorKeyAction on the model, alone or with the player. The lookup narrows step
 * by step: keys that act everywhere, then the panel check, then Ctrl combinations, and last the
 * plain letters, so the order of the steps decides which meaning a key gets. The bool of the
 * second step tells the caller whether the action was handled here.
 */
#include "editor/editor_key_action.h"

#include "audio/midi_preview_player.h"
#include "editor/transport/editor_transport.h"
#include "editor/piano_roll_view_model.h"

namespace orvel {

namespace {

// The letter a physical key stands for, or the Qt key when the platform
// reports no physical key.
int physicalLetter(const EditorKey &key)
{
    if (key.scanCode == 0)
        return key.key;
    // A scan code outside the table gives 0 and does not fall back to the Qt key. With Qt::Key_A
    // and scan code 24, as on a French layout, the result is 0 and no tool is picked; scan code 38
    // gives Key_A whatever it types.
    switch (key.scanCode) {
    case EditorScanCode::A: return Qt::Key_A;
    case EditorScanCode::S: return Qt::Key_S;
    case EditorScanCode::D: return Qt::Key_D;
    case EditorScanCode::F: return Qt::Key_F;
    case EditorScanCode::X: return Qt::Key_X;
    case EditorScanCode::C: return Qt::Key_C;
    case EditorScanCode::V: return Qt::Key_V;
    case EditorScanCode::M: return Qt::Key_M;
    default: return 0;
    }
}

EditorKeyAction of(EditorKeyAction::Kind kind)
{
    return {kind, PianoRollTool::Arrow};
}

} // namespace

EditorKeyAction editorKeyAction(const EditorKey &key)
{
    using Kind = EditorKeyAction::Kind;
    switch (key.key) {
    case Qt::Key_Space: return of(Kind::playStop);
    case Qt::Key_Home: return of(Kind::goToStart);
    case Qt::Key_Left: return of(Kind::previousBar);
    case Qt::Key_Right: return of(Kind::nextBar);
    default: break;
    }
    if (!key.inPianoRollPanel)
        return of(Kind::none);

    const int letter = physicalLetter(key);
    if (key.modifiers.testFlag(Qt::ControlModifier)) {
        // Tested before the switch, because the slash has no case there and would end as none.
        if (key.text == QLatin1String("/"))
            return of(Kind::toggleShortcutSheet);
        switch (letter) {
        case Qt::Key_A: return of(Kind::selectAll);
        case Qt::Key_X: return of(Kind::cut);
        case Qt::Key_C: return of(Kind::copy);
        case Qt::Key_V: return of(Kind::paste);
        case Qt::Key_M: return of(Kind::mergeOrSlur);
        default: return of(Kind::none);
        }
    }
    // Shift is not tested, so Shift+S still picks the pencil.
    if (key.modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return of(Kind::none);
    switch (letter) {
    case Qt::Key_A: return {Kind::tool, PianoRollTool::Arrow};
    case Qt::Key_S: return {Kind::tool, PianoRollTool::Pencil};
    case Qt::Key_D: return {Kind::tool, PianoRollTool::Eraser};
    case Qt::Key_F: return {Kind::tool, PianoRollTool::Scissors};
    default: return of(Kind::none);
    }
}

bool performEditorKeyAction(const EditorKeyAction &action, PianoRollViewModel &model,
                            MIDIPreviewPlayer &player)
{
    using Kind = EditorKeyAction::Kind;
    switch (action.kind) {
    case Kind::none:
    case Kind::toggleShortcutSheet:
        return false;
    case Kind::tool:
        model.setCurrentTool(action.tool);
        return true;
    case Kind::playStop:
        EditorTransport::togglePlayback(model, player);
        return true;
    case Kind::previousBar:
        EditorTransport::stepBar(model, player, -1);
        return true;
    case Kind::nextBar:
        EditorTransport::stepBar(model, player, 1);
        return true;
    case Kind::goToStart:
        EditorTransport::goToStart(model, player);
        return true;
    case Kind::cut:
        // The copy must come first: once the notes are deleted, there is no selection left to
        // copy.
        model.copySelectedNotes();
        model.deleteNotes(model.selectedNoteIDs());
        return true;
    case Kind::copy:
        model.copySelectedNotes();
        return true;
    case Kind::paste:
        // An empty clipboard still returns true, so the key counts as handled.
        if (!model.clipboard().isEmpty())
            model.pasteAtPlayhead();
        return true;
    case Kind::mergeOrSlur:
        model.mergeSelectedNotes();
        return true;
    case Kind::selectAll:
        model.selectAllNotes();
        return true;
    }
    return false;
}

} // namespace orvel

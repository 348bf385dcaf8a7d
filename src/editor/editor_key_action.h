#pragma once

#include "model/piano_roll_tool.h"

#include <QString>
#include <qnamespace.h>

#include <cstdint>

namespace orvel {

class MIDIPreviewPlayer;
class PianoRollViewModel;

// One key press as the editor's key map sees it.
struct EditorKey {
    int key = 0; // Qt::Key
    // The physical key (xkb key code on X11 and Wayland); 0 where the
    // platform gives none, and the Qt key is used instead.
    quint32 scanCode = 0;
    Qt::KeyboardModifiers modifiers;
    // What the key types without modifiers ("/" for the slash key).
    QString text;
    // The key went to the floating piano-roll panel.
    bool inPianoRollPanel = false;
};

// What a key press asks of the editor.
struct EditorKeyAction {
    enum class Kind {
        none,
        tool,
        playStop,
        previousBar,
        nextBar,
        goToStart,
        toggleShortcutSheet,
        cut,
        copy,
        paste,
        mergeOrSlur,
        selectAll,
    };
    Kind kind = Kind::none;
    PianoRollTool tool = PianoRollTool::Arrow; // for Kind::tool

    friend bool operator==(const EditorKeyAction &, const EditorKeyAction &) = default;
};

// The editor's key table. Space, Home and the arrows act everywhere and with
// any modifiers; the rest only in the piano-roll panel. Editing keys go by
// the physical key so they stay put on every layout; the shortcut list goes
// by the typed "/", which moves between layouts.
EditorKeyAction editorKeyAction(const EditorKey &key);

// Carries out an action on the editing model and the player. False for
// none and for the shortcut list, which belongs to the application state.
// Cut and paste with nothing to work on change nothing and record no step.
bool performEditorKeyAction(const EditorKeyAction &action, PianoRollViewModel &model,
                            MIDIPreviewPlayer &player);

// Physical keys of the table (xkb key codes of the US layout).
namespace EditorScanCode {
inline constexpr quint32 A = 38;
inline constexpr quint32 S = 39;
inline constexpr quint32 D = 40;
inline constexpr quint32 F = 41;
inline constexpr quint32 X = 53;
inline constexpr quint32 C = 54;
inline constexpr quint32 V = 55;
inline constexpr quint32 M = 58;
} // namespace EditorScanCode

} // namespace orvel

#pragma once

#include "audio/midi_input_manager.h"
#include "base/studio_palette.h"

#include <QString>

namespace orvel {

// The MIDI input button's look and the settings popover's texts.
struct MIDIInputTexts
{
    static QString buttonSymbol(MIDIInputManager::Mode mode);
    static StudioColor buttonTint(MIDIInputManager::Mode mode);
    static QString modeName(MIDIInputManager::Mode mode);
    static QString modeDescription(MIDIInputManager::Mode mode);
    // "C4 (60)": ASCII sharps, octave = pitch / 12 - 1.
    static QString noteText(int pitch);
    // "直近入力: C4 (60)"; only the lead-in is looked up.
    static QString lastInputText(int pitch);
};

} // namespace orvel

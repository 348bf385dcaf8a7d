#pragma once

#include "model/note_event.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

class VoiceColorStore;
struct MusicTrack;

// Texts and colours of the editor column's track header and lyric row.
namespace EditorPanelTexts {

// "選択: C4  あ" for the first selected note in track order; empty without
// a selection. A note without a lyric ends after the two spaces.
QString selectionReadout(const std::optional<NoteEvent> &firstSelected);

// "12 音符" in the interface language.
QString noteCount(qsizetype notes);

// The header dot's colour: the voice's colour when the track has a voice
// that the store knows, else the track's own colour.
QString trackColorHex(const MusicTrack &track, const VoiceColorStore &voiceColors);

} // namespace EditorPanelTexts

} // namespace orvel

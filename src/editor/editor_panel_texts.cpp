/*
 * Builds the display texts and picks the dot colour from the values passed in, keeping no state of
 * its own.
 */
#include "editor/editor_panel_texts.h"

#include "base/app_language.h"
#include "editor/voices/voice_color_store.h"
#include "model/music_track.h"

namespace orvel::EditorPanelTexts {

QString selectionReadout(const std::optional<NoteEvent> &firstSelected)
{
    if (!firstSelected)
        return {};
    return localizedFormat(QStringLiteral("選択: %@  %@"), firstSelected->pitchName(), firstSelected->lyric);
}

QString noteCount(qsizetype notes)
{
    return localizedFormat(QStringLiteral("%d 音符"), static_cast<long long>(notes));
}

QString trackColorHex(const MusicTrack &track, const VoiceColorStore &voiceColors)
{
    if (!track.characterName.isEmpty()) {
        // A voice the store has no colour for gives an empty optional, and the track's own colour
        // below is used.
        if (std::optional<QString> voice = voiceColors.colorHex(track.characterName))
            return *voice;
    }
    return track.colorHex;
}

} // namespace orvel::EditorPanelTexts

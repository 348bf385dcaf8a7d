/*
 * Decides what the voice picker lists by testing the conditions in turn: no folder, voices not
 * loaded yet, none found, and only then rows. The order matters, because each test returns at once
 * and so hides whatever the later ones would show.
 */
#include "editor/voices/voice_picker_contents.h"

#include "audio/track_voice_label.h"
#include "base/app_language.h"

namespace orvel {

VoicePickerContents VoicePickerContents::make(const QString &neutrinoDirectory,
                                              bool charactersLoaded,
                                              const QList<CharacterModel> &characters,
                                              const QString &settingsVoice, const QString &selected)
{
    const AppLanguage &language = AppLanguage::shared();
    VoicePickerContents contents;
    if (neutrinoDirectory.isEmpty()) {
        contents.kind = Kind::NoFolder;
        contents.message = language.localized(QStringLiteral("NEUTRINOフォルダが未設定です"));
        return contents;
    }
    if (!charactersLoaded) {
        contents.kind = Kind::Scanning;
        // The message stays empty while the voices are being loaded.
        return contents;
    }
    if (characters.isEmpty()) {
        contents.kind = Kind::NoVoices;
        contents.message = language.localized(QStringLiteral("キャラクターが見つかりません"));
        return contents;
    }
    contents.kind = Kind::Rows;
    // This row is chosen exactly when the track names no voice of its own.
    contents.rows.append({QString(), trackVoiceLabel(QString(), settingsVoice), false, selected.isEmpty()});
    // The test for an empty selection keeps a voice with an empty name from being marked together
    // with the settings row.
    for (const CharacterModel &voice : characters)
        contents.rows.append({voice.name, voice.name, true, !selected.isEmpty() && voice.name == selected});
    return contents;
}

} // namespace orvel

#pragma once

#include "synthesis/character_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// 64-bit FNV-1a of the text's UTF-8 bytes as they stand (no normalisation),
// in lower-case hexadecimal without leading zeros: 1 to 16 digits.
QString fnv1aHex(const QString &text);

// Where the user's pictures live inside the images folder, and which voice
// folder lends its "icon.png" to a voice without a picture of its own.
struct UserImageNames {
    // The user's own icon.
    static QString userIconFileName();
    // "voice-<fnv1aHex of the name>.png": the bytes decide, so two spellings
    // of one name (composed and decomposed kana) are two files.
    static QString voiceFileName(const QString &voice);
    // The first voice whose name equals `voice` after canonical composition;
    // none for the empty name.
    static std::optional<CharacterModel> fallbackVoice(const QString &voice,
                                                       const QList<CharacterModel> &voices);
    // "icon.png" inside a voice folder.
    static QString voiceFolderIconPath(const CharacterModel &voice);
};

} // namespace orvel

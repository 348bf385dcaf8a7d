/*
 * Derives picture file names from voice names and picks a voice by its composed name; it builds
 * strings and compares names without touching the disk.
 */
#include "editor/pictures/user_image_names.h"

#include "base/unicode_text.h"

#include <cstdint>

namespace orvel {

QString fnv1aHex(const QString &text)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char byte : text.toUtf8()) {
        // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed,
        // which would flip the upper bits of the hash too. The multiply wraps modulo 2^64, as
        // FNV-1a requires.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001B3ull;
    }
    return QString::number(hash, 16);
}

QString UserImageNames::userIconFileName()
{
    return QStringLiteral("avatar.png");
}

QString UserImageNames::voiceFileName(const QString &voice)
{
    return QStringLiteral("voice-") + fnv1aHex(voice) + QStringLiteral(".png");
}

std::optional<CharacterModel> UserImageNames::fallbackVoice(const QString &voice,
                                                            const QList<CharacterModel> &voices)
{
    if (voice.isEmpty())
        return std::nullopt;
    const QString wanted = UnicodeText::composed(voice);
    for (const CharacterModel &candidate : voices) {
        if (UnicodeText::composed(candidate.name) == wanted)
            return candidate;
    }
    return std::nullopt;
}

QString UserImageNames::voiceFolderIconPath(const CharacterModel &voice)
{
    return voice.directoryPath + QStringLiteral("/icon.png");
}

} // namespace orvel

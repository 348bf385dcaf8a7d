/*
 * Works out the badge of each voice in a list in two passes: first every name's upper-cased first
 * character, then each name's label, compared with all the others, and its colour. The result is
 * keyed by the name as given, untrimmed, so callers look it up with the same text.
 */
#include "editor/voices/character_card.h"

#include "base/unicode_text.h"
#include "editor/voices/voice_color_store.h"

namespace orvel {
namespace {

// Spaces and tabs only: a line break is part of the name.
QString trimmedName(const QString &name)
{
    return UnicodeText::trimmed(name, [](char32_t c) { return c == U' ' || c == U'\t'; });
}

// The first `count` user-perceived characters, upper-cased.
QString leading(const QString &text, int count)
{
    // Splitting by characters keeps a surrogate pair or a combining sequence whole; a text shorter
    // than count is taken entire.
    return UnicodeText::characters(text).mid(0, count).join(QString()).toUpper();
}

} // namespace

QHash<QString, CharacterCard::Badge> CharacterCard::badges(const QList<CharacterModel> &voices,
                                                           const VoiceColorStore &colors)
{
    QStringList names;
    for (const CharacterModel &voice : voices)
        names.append(voice.name);
    const QHash<QString, QString> assigned = VoiceColorStore::assignColors(names);
    const QHash<QString, QString> &chosen = colors.overrides();

    QHash<QString, QString> firsts; // each name's upper-cased first character
    for (const QString &name : std::as_const(names))
        firsts.insert(name, leading(trimmedName(name), 1));

    QHash<QString, Badge> result;
    for (const QString &name : std::as_const(names)) {
        const QString trimmed = trimmedName(name);
        QString label = firsts.value(name);
        for (const QString &other : std::as_const(names)) {
            // A name listed twice does not lengthen its own label. "Aoi" and "akane" both start as
            // "A", so they become "AO" and "AK".
            if (other != name && firsts.value(other) == label) {
                label = leading(trimmed, 2);
                break;
            }
        }
        QString hex = chosen.value(name);
        // A stored choice that is an empty text counts as no choice here.
        if (hex.isEmpty())
            hex = assigned.value(name);
        if (hex.isEmpty())
            hex = VoiceColorStore::palette().value(VoiceColorStore::paletteIndex(name));
        result.insert(name, Badge{label, hex});
    }
    return result;
}

} // namespace orvel

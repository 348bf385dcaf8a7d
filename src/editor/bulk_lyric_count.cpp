/*
 * Counts a text's characters and splits it into morae, dropping white space and line breaks first
 * so both results rest on the same filtered string.
 */
#include "editor/bulk_lyric_count.h"

#include "base/unicode_text.h"
#include "lyrics/lyric_syllables.h"

namespace orvel {
namespace {

bool isDropped(const QString &character)
{
    // Two UTF-16 units are enough for a surrogate pair, so the first scalar is whole; a longer
    // cluster is judged by that scalar alone.
    const std::u32string scalars = UnicodeText::scalars(character.left(2));
    if (scalars.empty())
        return false;
    const char32_t first = scalars.front();
    return UnicodeText::isWhiteSpaceProperty(first) || (first >= 0x0A && first <= 0x0D) ||
           first == 0x85 || first == 0x2028 || first == 0x2029;
}

} // namespace

BulkLyricCount BulkLyricCount::of(const QString &text, int64_t noteCount)
{
    BulkLyricCount count;
    count.noteCount = noteCount;
    const QStringList characters = UnicodeText::splitIntoCharacters(text);
    count.filtered.reserve(text.size());
    for (const QString &character : characters) {
        if (isDropped(character))
            continue;
        count.filtered += character;
        ++count.characters;
    }
    count.units = LyricSyllables::splitIntoMorae(count.filtered);
    return count;
}

} // namespace orvel

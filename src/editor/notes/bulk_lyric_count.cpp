/*
 * Walks the text once by grapheme cluster, dropping white space and line breaks and counting the
 * rest. Each kept cluster either starts a unit or joins the one before it, and only the starting
 * ones are tallied. The clusters are views into the text, so the text must outlive the loop.
 */
#include "editor/notes/bulk_lyric_count.h"

#include "base/unicode_text.h"
#include "lyrics/lyric_character_classes.h"

#include <QStringView>

namespace orvel {
namespace {

// Needs a non-empty view. A surrogate without its partner is returned as it stands.
char32_t firstScalar(QStringView character)
{
    const char16_t first = character.front().unicode();
    if (QChar::isHighSurrogate(first) && character.size() > 1 &&
        QChar::isLowSurrogate(character.at(1).unicode()))
        return QChar::surrogateToUcs4(first, character.at(1).unicode());
    return first;
}

bool isDropped(QStringView character)
{
    const char32_t first = firstScalar(character);
    return UnicodeText::isWhiteSpaceProperty(first) || (first >= 0x0A && first <= 0x0D) ||
           first == 0x85 || first == 0x2028 || first == 0x2029;
}

// The characters that join the unit before them, all single UTF-16 units.
bool joinsUnitBefore(QStringView character)
{
    // Built on the first call and reused, so that typing does not rebuild the list for every
    // character.
    static const std::u16string joining = [] {
        std::u16string out;
        for (const QString &kana : LyricCharacterClasses::smallKanaCharacters()) {
            if (kana.size() == 1)
                out.push_back(kana.front().unicode());
        }
        return out;
    }();
    return character.size() == 1 && joining.find(character.front().unicode()) != std::u16string::npos;
}

} // namespace

// For "きゃ く" the filtered text is "きゃく", with 3 characters and 2 units, since ゃ joins き. With a
// noteCount of 1, the surplus is 1.
BulkLyricCount BulkLyricCount::of(const QString &text, int64_t noteCount)
{
    BulkLyricCount count;
    count.noteCount = noteCount;
    count.filtered.reserve(text.size());
    int64_t starting = 0;
    qsizetype start = 0;
    for (const qsizetype end : UnicodeText::characterEnds(text)) {
        const QStringView character = QStringView(text).sliced(start, end - start);
        start = end;
        if (isDropped(character))
            continue;
        count.filtered += character;
        ++count.characters;
        if (!joinsUnitBefore(character))
            ++starting;
    }
    // Joining characters before the first starting one belong to it; a text
    // of joining characters alone is one unit.
    count.units = starting > 0 ? starting : (count.characters > 0 ? 1 : 0);
    return count;
}

} // namespace orvel

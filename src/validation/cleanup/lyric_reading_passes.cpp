#include "validation/cleanup/lyric_reading_passes.h"

#include "base/unicode_text.h"
#include "lyrics/kana_conversion.h"
#include "lyrics/lyric_character_classes.h"
#include "lyrics/lyric_text.h"
#include "lyrics/string_transform.h"
#include "validation/cleanup/cleanup_pass_support.h"

#include <QStringList>

#include <unicode/uscript.h>

namespace orvel {

namespace {

using Support = CleanupPassSupport;
using PhonemeLyrics = CleanupPassSupport::PhonemeLyrics;

bool isHalfwidthKatakanaUnit(char16_t unit)
{
    return unit >= 0xFF61 && unit <= 0xFF9F;
}

} // namespace

void LyricReadingPasses::halfWidthKanaPass(MusicDocument &document, CleanupReport &report)
{
    Support::rewriteLyrics(document, report, QStringLiteral("半角カナ→全角"), PhonemeLyrics::leftAlone,
                           [](const NoteEvent &note) -> std::optional<QString> {
                               if (!Support::anyUnit(note.lyric, isHalfwidthKatakanaUnit))
                                   return std::nullopt;
                               return LyricText::fullWidthKana(note.lyric);
                           });
}

void LyricReadingPasses::kanjiToHiraganaPass(MusicDocument &document, CleanupReport &report)
{
    Support::rewriteLyrics(document, report, QStringLiteral("漢字→ひらがな"), PhonemeLyrics::rewritten,
                           [](const NoteEvent &note) -> std::optional<QString> {
                               // Kana alone is never re-read: the reading of a
                               // word may differ from how it was written.
                               if (!LyricCharacterClasses::containsKanji(note.lyric))
                                   return std::nullopt;
                               return KanaConversion::hiraganaReadingOfLyric(note.lyric);
                           });
}

void LyricReadingPasses::particleHaPass(MusicDocument &document, CleanupReport &report)
{
    Support::rewriteLyrics(document, report, QStringLiteral("「を」→「お」"), PhonemeLyrics::rewritten,
                           [](const NoteEvent &note) -> std::optional<QString> {
                               if (note.lyric != u"を")
                                   return std::nullopt;
                               return QStringLiteral("お");
                           });
}

void LyricReadingPasses::foreignKanaPass(MusicDocument &document, CleanupReport &report)
{
    Support::rewriteLyrics(document, report, QStringLiteral("カタカナ→ひらがな"), PhonemeLyrics::rewritten,
                           [](const NoteEvent &note) -> std::optional<QString> {
                               if (!mayHoldKatakana(note.lyric))
                                   return std::nullopt;
                               // The transform reads a "ー" after katakana as
                               // the vowel it lengthens; the mark is kept as
                               // written, so each run between marks goes alone.
                               QStringList runs = note.lyric.split(u'ー');
                               for (QString &run : runs)
                                   run = StringTransform::katakanaToHiragana(run);
                               return runs.join(u'ー');
                           });
}

bool LyricReadingPasses::mayHoldKatakana(const QString &text)
{
    for (const char32_t c : UnicodeText::scalars(text)) {
        if (c < 0x3000)
            continue;
        // Half-width katakana punctuation and sound marks are Common or
        // Inherited script, but the transform widens them.
        // So is the hiragana digraph ゟ, which it spells out as より.
        if ((c >= 0xFF61 && c <= 0xFF9F) || c == 0x309F)
            return true;
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
        if (U_FAILURE(status) || script == USCRIPT_KATAKANA || script == USCRIPT_KATAKANA_OR_HIRAGANA)
            return true;
    }
    return false;
}

} // namespace orvel

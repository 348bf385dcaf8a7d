/*
 * Sorts the scalars and characters of a lyric into classes by code range, Unicode property or
 * membership in a fixed set. The range tests share one walker over the text, which stops at the
 * first match and finds nothing in empty text. Tests for a "non" class ask whether anything falls
 * outside it, so a caller who wants text made purely of that class negates the answer and must
 * handle empty text separately. The sets hold whole characters, so a kana carrying an extra
 * combining mark is a different character from the plain one.
 */
#include "lyrics/lyric_character_classes.h"

#include "base/unicode_text.h"

#include <unicode/uchar.h>

#include <initializer_list>

namespace orvel {

namespace {

// Surrogate pairs are joined before the test: D842 DF9F reaches the predicate as U+20B9F. An
// unpaired surrogate is passed on unchanged, so predicates must cope with values that are not
// scalars.
template <typename Pred> bool anyScalar(const QString &text, Pred pred)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text.at(i + 1).unicode());
            ++i;
        }
        if (pred(c))
            return true;
    }
    return false;
}

TextSet setOf(std::initializer_list<const char16_t *> members)
{
    TextSet out;
    for (const char16_t *m : members)
        out.insert(QString::fromUtf16(m));
    return out;
}

} // namespace

bool LyricCharacterClasses::containsXMLInvalidCharacters(const QString &text)
{
    return anyScalar(text, [](char32_t c) { return !UnicodeText::isXMLScalar(c); });
}

// Not the opposite of containsXMLInvalidCharacters: か followed by U+0001 makes both true, and
// empty text makes both false.
bool LyricCharacterClasses::containsXMLValidScalar(const QString &text)
{
    return anyScalar(text, [](char32_t c) { return !isXMLInvalidScalar(c); });
}

bool LyricCharacterClasses::isXMLInvalidScalar(char32_t scalar)
{
    return !UnicodeText::isXMLScalar(scalar);
}

// Of the kana sound marks only the combining forms U+3099 and U+309A belong here, not the spacing
// ones U+309B and U+309C.
bool LyricCharacterClasses::isCombiningMark(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F) || c == 0x3099 || c == 0x309A;
}

bool LyricCharacterClasses::containsCombiningMarks(const QString &text)
{
    return anyScalar(text, isCombiningMark);
}

// Only these two ranges count, so the repetition mark 々 (U+3005) alone is not kanji.
bool LyricCharacterClasses::containsKanji(const QString &text)
{
    return anyScalar(text, [](char32_t c) {
        return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF);
    });
}

// The long-vowel mark is U+30FC, outside this range, so "かー" holds a non-hiragana character.
bool LyricCharacterClasses::containsNonHiragana(const QString &text)
{
    return anyScalar(text, [](char32_t c) { return c < 0x3041 || c > 0x309F; });
}

// Both kana blocks whole, which takes in "ー" and the middle dot U+30FB as well as kana without
// phonemes.
bool LyricCharacterClasses::isKanaScalar(char32_t c)
{
    return c >= 0x3040 && c <= 0x30FF;
}

bool LyricCharacterClasses::containsNonKana(const QString &text)
{
    return anyScalar(text, [](char32_t c) { return !isKanaScalar(c); });
}

// The range begins with the halfwidth full stop and ends with the halfwidth sound marks, so these
// pass as katakana too.
bool LyricCharacterClasses::containsNonHalfwidthKatakana(const QString &text)
{
    return anyScalar(text, [](char32_t c) { return c < 0xFF61 || c > 0xFF9F; });
}

bool LyricCharacterClasses::containsNonASCIILetter(const QString &text)
{
    return anyScalar(text, [](char32_t c) {
        return !((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
    });
}

bool LyricCharacterClasses::isInvisibleScalar(char32_t c)
{
    // These are format characters, which the control-character test below does not catch. The
    // zero-width joiner U+200D is not listed and so is not invisible here.
    if (c == 0x200B || c == 0x200C || c == 0x2060 || c == 0xFEFF)
        return true;
    if (UnicodeText::isNoncharacter(c))
        return true;
    // Tab and line feed are control characters too, so they count as invisible.
    return u_charType(static_cast<UChar32>(c)) == U_CONTROL_CHAR;
}

bool LyricCharacterClasses::containsInvisibleCharacters(const QString &text)
{
    return anyScalar(text, isInvisibleScalar);
}

bool LyricCharacterClasses::containsUnreadableKana(const QString &text)
{
    const TextSet &set = unreadableKanaCharacters();
    for (const QString &character : UnicodeText::characters(text)) {
        if (set.contains(character))
            return true;
    }
    return false;
}

// Empty text and text of white space alone give true, because nothing in them fails the test.
bool LyricCharacterClasses::isPunctuationOnly(const QString &text)
{
    const TextSet &punctuation = lyricPunctuation();
    const TextSet &marks = lyricMarks();
    for (const QString &character : UnicodeText::characters(text)) {
        if (punctuation.contains(character) || marks.contains(character))
            continue;
        // A character is white space when its first scalar is.
        if (UnicodeText::isWhiteSpaceProperty(UnicodeText::scalars(character).front()))
            continue;
        return false;
    }
    return true;
}

// Nothing is normalised here, so halfwidth and fullwidth forms are listed separately, as are the
// two wave dashes. The vowel-drop mark belongs to lyricMarks, which lets the character verdict
// treat it apart.
const TextSet &LyricCharacterClasses::lyricPunctuation()
{
    static const TextSet set =
        setOf({u"!", u"?", u"！", u"？", u"。", u"、", u"…", u"\u2014", u"\u2013", u"\"", u"'",
               u"「", u"」", u"『", u"』", u"\u301C", u"\uFF5E", u"（", u"）", u"(", u")"});
    return set;
}

const TextSet &LyricCharacterClasses::lyricMarks()
{
    static const TextSet set = setOf({u"\u2019", u"\u203B"});
    return set;
}

// Includes the sokuon and the long-vowel mark beside the small vowels and glides.
const TextSet &LyricCharacterClasses::smallKanaCharacters()
{
    static const TextSet set =
        setOf({u"ゃ", u"ゅ", u"ょ", u"ぁ", u"ぃ", u"ぅ", u"ぇ", u"ぉ", u"っ", u"ー", u"ゎ",
               u"ャ", u"ュ", u"ョ", u"ァ", u"ィ", u"ゥ", u"ェ", u"ォ", u"ッ", u"ヮ"});
    return set;
}

// Narrower than smallKanaCharacters: the small vowels and ゎ are missing, which is why
// isSoundingLyric accepts "ぁ".
const TextSet &LyricCharacterClasses::standaloneSpecialCharacters()
{
    static const TextSet set =
        setOf({u"っ", u"ッ", u"ゃ", u"ゅ", u"ょ", u"ャ", u"ュ", u"ョ", u"ー"});
    return set;
}

// These lie inside the range of isKanaScalar but have no entry in the phoneme table, so
// containsNonKana does not report them.
const TextSet &LyricCharacterClasses::unreadableKanaCharacters()
{
    static const TextSet set = setOf({u"ヶ", u"ヵ", u"ゝ", u"ゞ", u"ヽ", u"ヾ", u"ゟ",
                                            u"ヿ", u"ヷ", u"ヸ", u"ヹ", u"ヺ"});
    return set;
}

const TextSet &LyricCharacterClasses::youonCharacters()
{
    static const TextSet set = setOf({u"ゃ", u"ゅ", u"ょ", u"ャ", u"ュ", u"ョ"});
    return set;
}

// Each replacement stays in its own script and has the same phoneme in the kana table, so swapping
// ゐ for い keeps the reading "i".
const TextMap<QString> &LyricCharacterClasses::obsoleteKanaTable()
{
    static const TextMap<QString> table = {
        {QStringLiteral("ゐ"), QStringLiteral("い")},
        {QStringLiteral("ゑ"), QStringLiteral("え")},
        {QStringLiteral("ヰ"), QStringLiteral("イ")},
        {QStringLiteral("ヱ"), QStringLiteral("エ")},
    };
    return table;
}

// The keys share no prefix, so membership goes by full spelling and a further key of this kind has
// to be added by hand.
const TextSet &LyricCharacterClasses::lyricPlacementNoticeKeys()
{
    static const TextSet set =
        setOf({u"midiLyricNotPlaced", u"midiOrphanLyricsDropped", u"midiOrphanLyricsIgnored",
               u"midiTextNotLyrics", u"midiLyricUnreadable", u"midiLyricAtNoteEnd",
               u"midiLyricWithoutOnset", u"midiLyricOverflow", u"lyricOnRest",
               u"mxUnsungLyricLine", u"midiLyricOverflowInChord"});
    return set;
}

} // namespace orvel

/*
 * Matches a normalised lyric against the kana tables from left to right, and derives readability,
 * phoneme counts and vowel-drop answers from the result. That reading is remembered per thread, so
 * the methods can ask for it again instead of passing it around. The tests for a lone long-vowel
 * mark or sokuon skip the reading and compare normalised text without vowel-drop marks. The
 * character verdict works on the lyric as given, and needs a reading only when a vowel-drop mark
 * is present.
 */
#include "lyrics/lyric_analysis.h"

#include "base/text_memo.h"
#include "base/unicode_text.h"
#include "lyrics/kana_phoneme_table.h"
#include "lyrics/lyric_character_classes.h"
#include "lyrics/lyric_text.h"

#include <QSet>

#include <unicode/normalizer2.h>

#include <algorithm>

namespace orvel {

namespace {

constexpr char32_t kChouon = 0x30FC;        // ー
constexpr char32_t kApostrophe = 0x2019;    // ’ (vowel-drop mark)
// The same two marks as text, for comparison with whole characters and with stored morae.
const QString kChouonText = QStringLiteral("ー");
const QString kApostropheText = QStringLiteral("’");

// Dropping the vowel-drop marks lets "っ’" be judged like "っ".
QString normalizedWithoutMarks(const QString &lyric)
{
    QString text = LyricText::normalizeLyricText(lyric);
    text.remove(kApostropheText);
    return text;
}

// The first scalar of the canonical decomposition, which every composite
// made from the scalar starts with too.
char32_t decompositionStart(char32_t scalar)
{
    // ASCII has no canonical decomposition, so the string work is skipped.
    if (scalar < 0x80)
        return scalar;
    // が decomposes to か and a combining voiced mark, so the answer for が is か.
    const QString decomposed =
        UnicodeText::fromScalar(scalar).normalized(QString::NormalizationForm_D);
    return decomposed.isEmpty() ? scalar : UnicodeText::scalars(decomposed).front();
}

// Where every scalar the reading reads, pairs or skips starts: one that
// starts elsewhere is never read, whatever combines with it.
const QSet<char32_t> &readingStarts()
{
    // The set errs on the wide side: ヷ is not in the kana table, but it decomposes to ワ and a
    // mark, and ワ is, so ヷ counts as a possible start.
    static const QSet<char32_t> starts = [] {
        QSet<char32_t> set{decompositionStart(kChouon), decompositionStart(kApostrophe)};
        for (const QString &character : KanaPhonemeTable::kanaTableCharacters().values()) {
            for (const char32_t scalar : UnicodeText::scalars(character))
                set.insert(decompositionStart(scalar));
        }
        return set;
    }();
    return starts;
}

// Counts runs of non-spaces: "ky a" gives 2, "k w a" gives 3 and "N" gives 1.
int phonemesIn(const QString &mora)
{
    int count = 0;
    bool inPiece = false;
    for (const QChar c : mora) {
        if (c == u' ') {
            inPiece = false;
        } else if (!inPiece) {
            inPiece = true;
            ++count;
        }
    }
    return count;
}

} // namespace

const KanaReading LyricAnalysis::phonemesOfKana(const QString &lyric)
{
    thread_local TextMemo<KanaReading> memo;
    return memo.get(lyric, readKana);
}

// Each round takes the longest match at the current scalar. An empty lyric gives no morae and an
// empty remainder.
KanaReading LyricAnalysis::readKana(const QString &lyric)
{
    const QString text = LyricText::normalizeLyricText(lyric);
    const std::u32string s = UnicodeText::scalars(text);
    const std::size_t n = s.size();
    KanaReading reading;
    std::size_t i = 0;
    while (i < n) {
        if (i + 1 < n) {
            // Pairs go first because ゃ is also a key of its own: tried singly, きゃ would become "k
            // i" and "y a" instead of "ky a".
            if (const QString *pair = KanaPhonemeTable::phonemesOfPair(s[i], s[i + 1])) {
                reading.morae.append(*pair);
                i += 2;
                continue;
            }
        }
        if (const QString *single = KanaPhonemeTable::phonemesOfScalar(s[i])) {
            reading.morae.append(*single);
        } else if (s[i] == kChouon) {
            // The long-vowel mark is stored as itself and not as phonemes, so callers that count
            // must leave it out.
            reading.morae.append(kChouonText);
        } else if (s[i] != kApostrophe) {
            // A vowel-drop mark does not stop the reading: it adds no mora but stays in the part
            // read. Anything else unknown ends it.
            break;
        }
        ++i;
    }
    // The two parts joined always give the normalised text again: "か漢" splits into "か" and "漢".
    if (i == n) {
        reading.read = text;
    } else {
        reading.read = UnicodeText::fromScalars(s.substr(0, i));
        reading.rest = UnicodeText::fromScalars(s.substr(i));
    }
    return reading;
}

LyricReadability LyricAnalysis::lyricReadability(const QString &lyric)
{
    // Empty text has no morae either, so it must be told apart before the unreadable test.
    if (LyricText::normalizeLyricText(lyric).isEmpty())
        return LyricReadability::empty();
    // This is the caller's own non-const copy, so its strings can be moved out below without
    // disturbing the memo.
    KanaReading reading = phonemesOfKana(lyric);
    if (reading.morae.isEmpty())
        return LyricReadability::unreadable();
    if (reading.rest.isEmpty())
        return LyricReadability::readable();
    return LyricReadability::partlyReadable(std::move(reading.read), std::move(reading.rest));
}

// Long-vowel marks count only when there is nothing else: "かー" gives 2 and "ー" gives 1. An unread
// remainder adds nothing.
int LyricAnalysis::phonemeCount(const QString &lyric)
{
    if (isChouonOnly(lyric))
        return 1;
    int count = 0;
    for (const QString &mora : phonemesOfKana(lyric).morae) {
        if (mora != kChouonText)
            count += phonemesIn(mora);
    }
    return count;
}

bool LyricAnalysis::isChouonOnly(const QString &lyric)
{
    // Normalising never makes a "ー", so a lyric without one is answered at once.
    if (!lyric.contains(kChouonText))
        return false;
    const QString text = normalizedWithoutMarks(lyric);
    if (text.isEmpty())
        return false;
    // Every unit a "ー" means every character a lone "ー": a mark that
    // combined with one would be a unit of its own.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == QChar(0x30FC); });
}

bool LyricAnalysis::endsKanaReading(const QString &text)
{
    // ICU owns the instance, so it is not deleted. On failure the answer is false, which promises
    // the caller nothing.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *composition = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return false;
    // Kept (valid, not trimmed), never joined to what stands before it, and
    // never read: the reading stops there, and nothing before it changes
    // with what is joined after it.
    for (const char32_t scalar : UnicodeText::scalars(text)) {
        // One such scalar is enough wherever it stands. 漢 passes all four tests, か fails the last
        // one, and a combining voiced mark fails the boundary test.
        if (UnicodeText::isXMLScalar(scalar) && !LyricText::isLyricTrimCharacter(scalar) &&
            composition->hasBoundaryBefore(static_cast<UChar32>(scalar)) &&
            !readingStarts().contains(decompositionStart(scalar)))
            return true;
    }
    return false;
}

// Exactly one sokuon is accepted, whereas isChouonOnly takes a run of any length.
bool LyricAnalysis::isSokuonOnly(const QString &lyric)
{
    if (!lyric.contains(QChar(0x3063)) && !lyric.contains(QChar(0x30C3)))
        return false;
    const QString text = normalizedWithoutMarks(lyric);
    return text == QStringLiteral("っ") || text == QStringLiteral("ッ");
}

// Marks are removed first, so a leading "’" does not hide the sokuon in "’っか".
bool LyricAnalysis::startsWithChouonOrSokuon(const QString &lyric)
{
    const QStringList characters = UnicodeText::characters(normalizedWithoutMarks(lyric));
    if (characters.isEmpty())
        return false;
    const QString &first = characters.first();
    return first == kChouonText || first == QStringLiteral("っ") || first == QStringLiteral("ッ");
}

// The whole trimmed text is looked up, so "ゃ" is not sounding but "ゃゃ" is. Small vowels such as
// "ぁ" are not in the set and count as sounding.
bool LyricAnalysis::isSoundingLyric(const QString &lyric)
{
    const QString text = UnicodeText::trimmedOfWhitespace(lyric);
    return !text.isEmpty() && !LyricCharacterClasses::standaloneSpecialCharacters().contains(text);
}

// The list is empty without a mark and otherwise has one answer per mark. "です’" gives true, "す’"
// false for having one mora, and "かん’" false because "N" is a single phoneme.
QList<bool> LyricAnalysis::vowelDropMarkChecks(const QString &lyric)
{
    QList<bool> answers;
    const QStringList characters = UnicodeText::characters(lyric);
    if (!characters.contains(kApostropheText))
        return answers;
    QString withoutMarks = lyric;
    withoutMarks.remove(kApostropheText);
    // The total covers the whole lyric, so kana after the mark count too: "す’か" has two morae and
    // its mark takes effect. Long-vowel marks are left out.
    qsizetype total = 0;
    for (const QString &mora : phonemesOfKana(withoutMarks).morae)
        total += mora != kChouonText ? 1 : 0;

    QString prefix; // the characters before the current mark, without marks
    for (const QString &character : characters) {
        if (character != kApostropheText) {
            prefix += character;
            continue;
        }
        // A leading mark has an empty prefix and no morae; the emptiness test below must therefore
        // come before the calls to last().
        const KanaReading reading = phonemesOfKana(prefix);
        // The mark drops a vowel only after a consonant-and-vowel mora that
        // is read in full, and only in a lyric of two morae or more.
        answers.append(total >= 2 && reading.rest.isEmpty() && !reading.morae.isEmpty() &&
                       reading.morae.last() != kChouonText &&
                       phonemesIn(reading.morae.last()) > 1);
    }
    return answers;
}

// The first matching class wins, in the order of the returns, so "か※！" is reported as punctuation
// although it also holds a mark.
LyricCharacterVerdict LyricAnalysis::lyricCharacterVerdict(const QString &lyric)
{
    thread_local TextMemo<LyricCharacterVerdict> memo;
    return memo.get(lyric, [](const QString &lyric) {
        // This must precede the Latin test, which would otherwise claim "R".
        if (lyric == QLatin1String("R") || lyric == QLatin1String("r") ||
            lyric.contains(QLatin1Char('%')) || LyricText::hasUTAUStrengthSuffix(lyric))
            return LyricCharacterVerdict::UtauMark;
        if (LyricText::containsLatinLettersOrDigits(lyric))
            return LyricCharacterVerdict::LatinOrDigit;

        const QList<bool> dropAnswers =
            lyric.contains(kApostropheText) ? vowelDropMarkChecks(lyric) : QList<bool>();
        const TextSet &punctuationSet = LyricCharacterClasses::lyricPunctuation();
        const TextSet &marks = LyricCharacterClasses::lyricMarks();
        bool punctuation = false;
        bool marked = false;
        bool other = false;
        qsizetype markIndex = 0;
        for (const QString &character : UnicodeText::characters(lyric)) {
            // The kana test goes by code range, so ヶ passes here although the reader has no
            // phonemes for it.
            if (!LyricCharacterClasses::containsNonKana(character))
                continue;
            // The mark is also a member of the marks set, so it needs its own branch first. One
            // that takes effect raises no flag: "です’" ends as KanaOnly, "す’" as
            // FalsettoOrVowelDrop.
            if (character == kApostropheText) {
                if (markIndex >= dropAnswers.size() || !dropAnswers.at(markIndex))
                    marked = true;
                // Both methods split the same lyric into characters, which keeps this index in
                // step with the answers.
                ++markIndex;
            } else if (marks.contains(character)) {
                marked = true;
            } else if (punctuationSet.contains(character)) {
                punctuation = true;
            } else if (LyricCharacterClasses::containsXMLValidScalar(character)) {
                return LyricCharacterVerdict::OtherCharacter;
            } else {
                // Reached only when no scalar of the character is valid in XML, such as U+0001.
                other = true;
            }
        }
        if (punctuation)
            return LyricCharacterVerdict::Punctuation;
        if (marked)
            return LyricCharacterVerdict::FalsettoOrVowelDrop;
        if (other)
            return LyricCharacterVerdict::InvisibleOnly;
        return LyricCharacterVerdict::KanaOnly;
    });
}

} // namespace orvel

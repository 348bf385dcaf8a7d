/*
 * Cuts a lyric into morae, finds the vowel it ends on and gathers morae into sung syllables.
 * syllables takes its units from splitIntoMorae and asks lastVowel about the unit before an い or
 * う, which decides whether that unit continues the syllable. lastVowel reads from the end and
 * turns to vowelOfSmallKana or vowelOfKana. The lookup tables are function-local statics, built on
 * first use and then only read; the finished syllable lists are kept in a memo per thread.
 */
#include "lyrics/lyric_syllables.h"

#include "base/text_map.h"
#include "base/text_memo.h"
#include "base/text_set.h"
#include "base/unicode_text.h"
#include "lyrics/lyric_character_classes.h"

namespace orvel {

namespace {

TextSet charactersOf(const QString &text)
{
    TextSet out;
    for (const QString &character : UnicodeText::characters(text))
        out.insert(character);
    return out;
}

// Small kana, sokuon and the long-vowel mark that lastVowel looks through.
const TextSet &trailingMarks()
{
    static const TextSet set = charactersOf(QStringLiteral("ゃゅょぁぃぅぇぉっーャュョァィゥェォッ"));
    return set;
}

// Kana to vowel, inverted from one string per vowel. It holds no katakana and no ん, so vowelOfKana
// has to convert the one and answer the other before it looks here.
const TextMap<QString> &vowelRows()
{
    static const TextMap<QString> rows = [] {
        const std::pair<QString, QString> source[] = {
            {QStringLiteral("あ"), QStringLiteral("あかさたなはまやらわがざだばぱぁ")},
            {QStringLiteral("い"), QStringLiteral("いきしちにひみりぎじぢびぴ")},
            {QStringLiteral("う"), QStringLiteral("うくすつぬふむゆるぐずづぶぷ")},
            {QStringLiteral("え"), QStringLiteral("えけせてねへめれげぜでべぺ")},
            {QStringLiteral("お"), QStringLiteral("おこそとのほもよろをごぞどぼぽ")},
        };
        TextMap<QString> out;
        for (const auto &[vowel, row] : source) {
            for (const QString &kana : UnicodeText::characters(row))
                out.insert(kana, vowel);
        }
        return out;
    }();
    return rows;
}

} // namespace

QStringList LyricSyllables::splitIntoMorae(const QString &text)
{
    const TextSet &joining = LyricCharacterClasses::smallKanaCharacters();
    QStringList units;
    QString leading; // joining characters before the first starting one
    for (const QString &character : UnicodeText::characters(text)) {
        if (!joining.contains(character)) {
            // The held-back start is spent on the first unit: "っかた" gives "っか" and "た".
            units.append(units.isEmpty() ? leading + character : character);
        } else if (units.isEmpty()) {
            leading += character;
        } else {
            units.last() += character;
        }
    }
    // A text of joining characters alone, such as "ゃっ", becomes one unit, so nothing is lost;
    // empty text gives an empty list.
    if (units.isEmpty() && !leading.isEmpty())
        units.append(leading);
    return units;
}

std::optional<QString> LyricSyllables::vowelOfSmallKana(const QString &character)
{
    static const TextMap<QString> vowels = [] {
        TextMap<QString> out;
        const std::pair<QString, QString> source[] = {
            {QStringLiteral("あ"), QStringLiteral("ぁァゃャ")},
            {QStringLiteral("い"), QStringLiteral("ぃィ")},
            {QStringLiteral("う"), QStringLiteral("ぅゥゅュ")},
            {QStringLiteral("え"), QStringLiteral("ぇェ")},
            {QStringLiteral("お"), QStringLiteral("ぉォょョ")},
        };
        for (const auto &[vowel, smalls] : source) {
            for (const QString &kana : UnicodeText::characters(smalls))
                out.insert(kana, vowel);
        }
        return out;
    }();
    // "っ" and "ー" have no entry, and lastVowel relies on getting none for them to keep looking
    // further left.
    if (const QString *vowel = vowels.find(character))
        return *vowel;
    return std::nullopt;
}

std::optional<QString> LyricSyllables::vowelOfKana(const QString &character)
{
    QString kana = character;
    const char32_t scalar = UnicodeText::soleScalar(character);
    // Katakana lie 0x60 above their hiragana: カ U+30AB becomes か U+304B. Results that vowelRows
    // does not list, such as ゔ from ヴ, end as none.
    if (scalar >= 0x30A1 && scalar <= 0x30FA)
        kana = UnicodeText::fromScalar(scalar - 0x60);
    if (kana == QStringLiteral("ん"))
        return kana;
    if (const QString *vowel = vowelRows().find(kana))
        return *vowel;
    return std::nullopt;
}

std::optional<QString> LyricSyllables::lastVowel(const QString &lyric)
{
    const QStringList characters = UnicodeText::characters(lyric);
    const TextSet &marks = trailingMarks();
    for (qsizetype i = characters.size() - 1; i >= 0; --i) {
        const QString &character = characters.at(i);
        // The first character from the end that is not a mark decides, even when it has no vowel:
        // "か!" gives none, not "あ".
        if (!marks.contains(character))
            return vowelOfKana(character);
        // A small vowel or ya/yu/yo overrides the kana before it, so "きょ" ends on "お"; in "かっ" the
        // mark has no vowel and the loop goes on to か.
        if (std::optional<QString> vowel = vowelOfSmallKana(character))
            return vowel;
    }
    return std::nullopt;
}

const QStringList LyricSyllables::syllables(const QString &lyric)
{
    // A song asks again and again about the same few lyrics.
    thread_local TextMemo<QStringList> memo;
    // The result depends on the lyric alone, so a remembered list never goes stale.
    return memo.get(lyric, [](const QString &lyric) {
        QStringList groups;
        QString lastUnit;
        for (const QString &unit : splitIntoMorae(lyric)) {
            bool joins = false;
            // The first unit opens a group whatever it is, so a leading "ん" stands by itself and
            // groups.last() below has a group to extend.
            if (!groups.isEmpty()) {
                if (unit == QStringLiteral("ん") || unit == QStringLiteral("ン")) {
                    joins = true;
                } else if (unit == QStringLiteral("い") || unit == QStringLiteral("イ")) {
                    // "せい" becomes one group, "きい" stays two. The comparison is with the whole
                    // unit, so "いっ" starts a group of its own.
                    const std::optional<QString> vowel = lastVowel(lastUnit);
                    joins = vowel == QStringLiteral("あ") || vowel == QStringLiteral("え") ||
                            vowel == QStringLiteral("お");
                } else if (unit == QStringLiteral("う") || unit == QStringLiteral("ウ")) {
                    // "きょう" becomes one group because ょ gives "お"; "くう" stays two.
                    const std::optional<QString> vowel = lastVowel(lastUnit);
                    joins = vowel == QStringLiteral("あ") || vowel == QStringLiteral("お");
                }
            }
            if (joins)
                groups.last() += unit;
            else
                groups.append(unit);
            // The next vowel test looks at this unit, not at the whole group: in "かいう" the う
            // follows い, so the groups are "かい" and "う".
            lastUnit = unit;
        }
        return groups;
    });
}

} // namespace orvel

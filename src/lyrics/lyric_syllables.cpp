#include "lyrics/lyric_syllables.h"

#include "base/text_memo.h"
#include "base/unicode_text.h"
#include "lyrics/lyric_character_classes.h"

#include <QHash>
#include <QSet>

namespace orvel {

namespace {

QSet<QString> charactersOf(const QString &text)
{
    QSet<QString> out;
    for (const QString &character : UnicodeText::characters(text))
        out.insert(character);
    return out;
}

// Small kana, sokuon and the long-vowel mark that lastVowel looks through.
const QSet<QString> &trailingMarks()
{
    static const QSet<QString> set = charactersOf(QStringLiteral("ゃゅょぁぃぅぇぉっーャュョァィゥェォッ"));
    return set;
}

const QHash<QString, QString> &vowelRows()
{
    static const QHash<QString, QString> rows = [] {
        const std::pair<QString, QString> source[] = {
            {QStringLiteral("あ"), QStringLiteral("あかさたなはまやらわがざだばぱぁ")},
            {QStringLiteral("い"), QStringLiteral("いきしちにひみりぎじぢびぴ")},
            {QStringLiteral("う"), QStringLiteral("うくすつぬふむゆるぐずづぶぷ")},
            {QStringLiteral("え"), QStringLiteral("えけせてねへめれげぜでべぺ")},
            {QStringLiteral("お"), QStringLiteral("おこそとのほもよろをごぞどぼぽ")},
        };
        QHash<QString, QString> out;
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
    const QSet<QString> &joining = LyricCharacterClasses::smallKanaCharacters();
    QStringList units;
    QString leading; // joining characters before the first starting one
    for (const QString &character : UnicodeText::characters(text)) {
        if (!joining.contains(character)) {
            units.append(units.isEmpty() ? leading + character : character);
        } else if (units.isEmpty()) {
            leading += character;
        } else {
            units.last() += character;
        }
    }
    if (units.isEmpty() && !leading.isEmpty())
        units.append(leading);
    return units;
}

std::optional<QString> LyricSyllables::vowelOfSmallKana(const QString &character)
{
    static const QHash<QString, QString> vowels = [] {
        QHash<QString, QString> out;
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
    const auto it = vowels.constFind(character);
    if (it == vowels.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<QString> LyricSyllables::vowelOfKana(const QString &character)
{
    QString kana = character;
    const char32_t scalar = UnicodeText::soleScalar(character);
    if (scalar >= 0x30A1 && scalar <= 0x30FA)
        kana = UnicodeText::fromScalar(scalar - 0x60);
    if (kana == QStringLiteral("ん"))
        return kana;
    const QHash<QString, QString> &rows = vowelRows();
    const auto it = rows.constFind(kana);
    if (it == rows.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<QString> LyricSyllables::lastVowel(const QString &lyric)
{
    const QStringList characters = UnicodeText::characters(lyric);
    const QSet<QString> &marks = trailingMarks();
    for (qsizetype i = characters.size() - 1; i >= 0; --i) {
        const QString &character = characters.at(i);
        if (!marks.contains(character))
            return vowelOfKana(character);
        if (std::optional<QString> vowel = vowelOfSmallKana(character))
            return vowel;
    }
    return std::nullopt;
}

const QStringList LyricSyllables::syllables(const QString &lyric)
{
    // A song asks again and again about the same few lyrics.
    thread_local TextMemo<QStringList> memo;
    return memo.get(lyric, [](const QString &lyric) {
        QStringList groups;
        QString lastUnit;
        for (const QString &unit : splitIntoMorae(lyric)) {
            bool joins = false;
            if (!groups.isEmpty()) {
                if (unit == QStringLiteral("ん") || unit == QStringLiteral("ン")) {
                    joins = true;
                } else if (unit == QStringLiteral("い") || unit == QStringLiteral("イ")) {
                    const std::optional<QString> vowel = lastVowel(lastUnit);
                    joins = vowel == QStringLiteral("あ") || vowel == QStringLiteral("え") ||
                            vowel == QStringLiteral("お");
                } else if (unit == QStringLiteral("う") || unit == QStringLiteral("ウ")) {
                    const std::optional<QString> vowel = lastVowel(lastUnit);
                    joins = vowel == QStringLiteral("あ") || vowel == QStringLiteral("お");
                }
            }
            if (joins)
                groups.last() += unit;
            else
                groups.append(unit);
            lastUnit = unit;
        }
        return groups;
    });
}

} // namespace orvel

/*
 * Translates a note's VOCALOID phoneme symbols into kana by way of romaji-like groups. The symbols
 * are read from left to right with one symbol of look-ahead: a vowel stands alone, a consonant
 * takes the vowel after it, and a nasal without a vowel becomes "N". One symbol that fits none of
 * these makes the whole text unreadable, so no partial kana is returned.
 */
#include "import/vocaloid/vocaloid_phonemes.h"

#include "import/import_text.h"
#include "validation/lyrics/kana_conversion.h"

#include <QHash>

namespace orvel {

namespace {

const QHash<QString, QString> &vowels()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("a"), QStringLiteral("a")}, {QStringLiteral("i"), QStringLiteral("i")},
        {QStringLiteral("M"), QStringLiteral("u")}, {QStringLiteral("u"), QStringLiteral("u")},
        {QStringLiteral("e"), QStringLiteral("e")}, {QStringLiteral("o"), QStringLiteral("o")},
    };
    return table;
}

// Several symbols share one value ("z" and "dz" both give "z"), so the table can't be read
// backwards. The palatal ones end in "y", which the step before "i" relies on.
const QHash<QString, QString> &consonants()
{
    static const QHash<QString, QString> table = [] {
        const char *pairs[][2] = {
            {"k", "k"},   {"k'", "ky"}, {"g", "g"},   {"g'", "gy"}, {"s", "s"},   {"S", "sh"},
            {"z", "z"},   {"dz", "z"},  {"Z", "j"},   {"dZ", "j"},  {"t", "t"},   {"t'", "t"},
            {"ts", "ts"}, {"tS", "ch"}, {"d", "d"},   {"d'", "d"},  {"n", "n"},   {"J", "ny"},
            {"h", "h"},   {"C", "hy"},  {"p\\", "f"}, {"b", "b"},   {"b'", "by"}, {"p", "p"},
            {"p'", "py"}, {"m", "m"},   {"m'", "my"}, {"j", "y"},   {"4", "r"},   {"4'", "ry"},
            {"w", "w"},   {"v", "v"},
        };
        QHash<QString, QString> map;
        for (const auto &pair : pairs)
            map.insert(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
        return map;
    }();
    return table;
}

bool isSyllabicNasal(const QString &symbol)
{
    static const QStringList nasals = {
        QStringLiteral("N\\"), QStringLiteral("m"), QStringLiteral("m'"), QStringLiteral("N"),
        QStringLiteral("N'"),  QStringLiteral("J"), QStringLiteral("n")};
    return nasals.contains(symbol);
}

} // namespace

std::optional<QString> kanaFromVocaloidPhonemes(const QString &phonemes)
{
    const QStringList symbols = splitAtSpacesAndTabs(phonemes.trimmed());
    if (symbols.isEmpty())
        return std::nullopt;
    QStringList groups;
    for (qsizetype i = 0; i < symbols.size();) {
        const QString &symbol = symbols[i];
        // Points into the static vowel table, so it stays valid through the loop.
        const QString *nextVowel = nullptr;
        if (i + 1 < symbols.size()) {
            const auto found = vowels().constFind(symbols[i + 1]);
            if (found != vowels().constEnd())
                nextVowel = &*found;
        }
        if (const auto vowel = vowels().constFind(symbol); vowel != vowels().constEnd()) {
            groups.append(*vowel);
            i += 1;
            continue;
        }
        // A nasal before a vowel is the nasal "g" sound, which kana cannot spell.
        if ((symbol == QLatin1String("N") || symbol == QLatin1String("N'")) && nextVowel)
            return std::nullopt;
        const auto consonant = consonants().constFind(symbol);
        if (consonant != consonants().constEnd() && nextVowel) {
            QString onset = *consonant;
            // Before "i" the "y" is dropped: "k' i" gives "ky", then "k i". A plain "y" is spared,
            // as it would leave no consonant.
            if (*nextVowel == QLatin1String("i") && onset.endsWith(QLatin1Char('y')) &&
                onset != QLatin1String("y"))
                onset.chop(1);
            groups.append(onset + QLatin1Char(' ') + *nextVowel);
            i += 2;
            continue;
        }
        // This must follow the consonant step, because "m", "n" and "J" are syllabic only with no
        // vowel after them.
        if (isSyllabicNasal(symbol)) {
            groups.append(QStringLiteral("N"));
            i += 1;
            continue;
        }
        // An unknown symbol, or a consonant without its vowel, ends here.
        return std::nullopt;
    }
    // For "k a N\" the groups are "k a" and "N", joined as "k a N".
    return KanaConversion::kanaFromPhonemes(groups.join(QLatin1Char(' ')));
}

} // namespace orvel

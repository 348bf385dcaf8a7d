/*
 * Rewrites a VOCALOID phoneme text as kana in two stages. Lookup tables turn each vowel, consonant
 * with its vowel, or lone nasal into phonemes of the kana table's own spelling, and the joined
 * groups then go to KanaConversion, which decides whether they have kana. One symbol that fits no
 * table ends the conversion with no result.
 */
#include "import/vocaloid_phonemes.h"

#include "import/import_text.h"
#include "lyrics/kana_conversion.h"

#include <QHash>
#include <QSet>
#include <QStringList>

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

const QHash<QString, QString> &consonants()
{
    static const QHash<QString, QString> table = [] {
        const char *const pairs[][2] = {
            {"k", "k"},   {"k'", "ky"}, {"g", "g"},   {"g'", "gy"}, {"s", "s"},   {"S", "sh"},
            {"z", "z"},   {"dz", "z"},  {"Z", "j"},   {"dZ", "j"},  {"t", "t"},   {"t'", "t"},
            {"ts", "ts"}, {"tS", "ch"}, {"d", "d"},   {"d'", "d"},  {"n", "n"},   {"J", "ny"},
            {"h", "h"},   {"C", "hy"},  {"p\\", "f"}, {"b", "b"},   {"b'", "by"}, {"p", "p"},
            {"p'", "py"}, {"m", "m"},   {"m'", "my"}, {"j", "y"},   {"4", "r"},   {"4'", "ry"},
            {"w", "w"},   {"v", "v"},
        };
        QHash<QString, QString> built;
        for (const auto &pair : pairs)
            built.insert(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
        return built;
    }();
    return table;
}

// Nasals that can stand alone as ん. All but the N forms are also consonants, so the caller must
// try the consonant table first: "n a" is one syllable, while the n in "n k a" becomes N.
const QSet<QString> &syllabicNasals()
{
    static const QSet<QString> set = {
        QStringLiteral("N\\"), QStringLiteral("m"), QStringLiteral("m'"), QStringLiteral("N"),
        QStringLiteral("N'"),  QStringLiteral("J"), QStringLiteral("n"),
    };
    return set;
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
        // A consonant counts as an onset only when the very next symbol is a vowel, so the last
        // symbol of a text can never be one.
        const bool vowelFollows = i + 1 < symbols.size() && vowels().contains(symbols[i + 1]);
        if (const auto vowel = vowels().constFind(symbol); vowel != vowels().cend()) {
            groups.append(*vowel);
            i += 1;
            continue;
        }
        // A syllabic nasal never opens a syllable: "N a" is not a word.
        if ((symbol == u"N" || symbol == u"N'") && vowelFollows)
            return std::nullopt;
        if (const auto consonant = consonants().constFind(symbol);
            consonant != consonants().cend() && vowelFollows) {
            // The size test below keeps a lone y from being cut to nothing: "J i" goes from "ny i"
            // to "n i", but "j i" stays "y i".
            QString onset = *consonant;
            const QString vowel = vowels().value(symbols[i + 1]);
            // The i row of a palatal consonant is its plain form (k' i is き).
            if (vowel == u"i" && onset.size() > 1 && onset.endsWith(u'y'))
                onset.chop(1);
            groups.append(onset + u' ' + vowel);
            i += 2;
            continue;
        }
        if (syllabicNasals().contains(symbol)) {
            groups.append(QStringLiteral("N"));
            i += 1;
            continue;
        }
        // An unknown symbol ends here, and so does a non-nasal consonant without a vowel, such as
        // the s in "s k a". No partial kana is returned.
        return std::nullopt;
    }
    return KanaConversion::kanaFromPhonemes(groups.join(u' '));
}

} // namespace orvel

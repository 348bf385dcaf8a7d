// Lyrics that Synthesizer V users write as romaji phonemes behind a "."
// (".k a"), spelled in kana for a Japanese voice.
#include "import/svp/svp_parser.h"

#include "import/import_text.h"
#include "lyrics/kana_conversion.h"

#include <QHash>

namespace orvel {

namespace {

// Vowels that stand alone. A vowel after a consonant never gets here, because
// kanaFromPhonemeLyric() takes the pair in one step.
const QHash<QString, QString> &vowelKana()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("a"), QStringLiteral("あ")}, {QStringLiteral("i"), QStringLiteral("い")},
        {QStringLiteral("u"), QStringLiteral("う")}, {QStringLiteral("e"), QStringLiteral("え")},
        {QStringLiteral("o"), QStringLiteral("お")},
    };
    return table;
}

// Each consonant's kana for the vowels a, i, u, e, o; "-" where the pair has
// none.
const QHash<QString, QStringList> &consonantKana()
{
    static const QHash<QString, QStringList> table = [] {
        // The first column is the phoneme used as key, and the other five must stay in the order
        // of vowelIndex(), whose result picks the column. A row needs all six strings, because the
        // loop below reads each of them.
        const char *const rows[][6] = {
            {"k", "か", "き", "く", "け", "こ"},
            {"g", "が", "ぎ", "ぐ", "げ", "ご"},
            {"s", "さ", "すぃ", "す", "せ", "そ"},
            {"sh", "しゃ", "し", "しゅ", "しぇ", "しょ"},
            {"z", "ざ", "ずぃ", "ず", "ぜ", "ぞ"},
            {"j", "じゃ", "じ", "じゅ", "じぇ", "じょ"},
            {"t", "た", "てぃ", "とぅ", "て", "と"},
            {"ch", "ちゃ", "ち", "ちゅ", "ちぇ", "ちょ"},
            {"ts", "つぁ", "つぃ", "つ", "つぇ", "つぉ"},
            {"d", "だ", "でぃ", "どぅ", "で", "ど"},
            {"n", "な", "に", "ぬ", "ね", "の"},
            {"h", "は", "ひ", "ふ", "へ", "ほ"},
            {"f", "ふぁ", "ふぃ", "ふ", "ふぇ", "ふぉ"},
            {"b", "ば", "び", "ぶ", "べ", "ぼ"},
            {"p", "ぱ", "ぴ", "ぷ", "ぺ", "ぽ"},
            {"m", "ま", "み", "む", "め", "も"},
            {"r", "ら", "り", "る", "れ", "ろ"},
            {"y", "や", "-", "ゆ", "いぇ", "よ"},
            {"w", "わ", "うぃ", "-", "うぇ", "うぉ"},
            {"v", "ゔぁ", "ゔぃ", "ゔ", "ゔぇ", "ゔぉ"},
            {"ky", "きゃ", "き", "きゅ", "きぇ", "きょ"},
            {"gy", "ぎゃ", "ぎ", "ぎゅ", "ぎぇ", "ぎょ"},
            {"ny", "にゃ", "に", "にゅ", "にぇ", "にょ"},
            {"hy", "ひゃ", "ひ", "ひゅ", "ひぇ", "ひょ"},
            {"by", "びゃ", "び", "びゅ", "びぇ", "びょ"},
            {"py", "ぴゃ", "ぴ", "ぴゅ", "ぴぇ", "ぴょ"},
            {"my", "みゃ", "み", "みゅ", "みぇ", "みょ"},
            {"ry", "りゃ", "り", "りゅ", "りぇ", "りょ"},
            {"ty", "てゃ", "てぃ", "てゅ", "-", "てょ"},
            {"dy", "でゃ", "でぃ", "でゅ", "-", "でょ"},
        };
        QHash<QString, QStringList> built;
        for (const auto &row : rows) {
            QStringList kana;
            // Starts at 1 to pass over the key, so the kana for "a" ends up at index 0 of the
            // list.
            for (int v = 1; v <= 5; ++v)
                kana.append(QString::fromUtf8(row[v]));
            built.insert(QString::fromLatin1(row[0]), kana);
        }
        return built;
    }();
    return table;
}

// Gives -1 for a piece that is not a vowel. The order here must match the columns of
// consonantKana().
qsizetype vowelIndex(const QString &piece)
{
    static const QStringList order = {QStringLiteral("a"), QStringLiteral("i"), QStringLiteral("u"),
                                      QStringLiteral("e"), QStringLiteral("o")};
    return order.indexOf(piece);
}

} // namespace

// Reads the pieces from left to right and gives up on the whole lyric at the first one it cannot
// place, so a half-converted lyric is never returned. For ".k a cl t a", "k a" gives か and moves
// to index 2, "cl" gives っ, and "t a" gives た and reaches the end at 5.
std::optional<QString> SVPParser::kanaFromPhonemeLyric(const QString &lyric)
{
    const QString trimmed = lyric.trimmed();
    if (!trimmed.startsWith(u'.'))
        return std::nullopt;
    const QStringList pieces = splitAtSpacesAndTabs(trimmed.mid(1));
    if (pieces.isEmpty())
        return std::nullopt;
    QString kana;
    for (qsizetype i = 0; i < pieces.size();) {
        const QString &piece = pieces[i];
        // The lookups are case-sensitive, which keeps the syllabic "N" below apart from the
        // consonant "n".
        if (const auto vowel = vowelKana().constFind(piece); vowel != vowelKana().cend()) {
            kana += *vowel;
            i += 1;
        } else if (piece == u"N") {
            kana += QStringLiteral("ん");
            i += 1;
        } else if (piece == u"cl") {
            // A geminate needs a syllable before it.
            if (kana.isEmpty())
                return std::nullopt;
            kana += QStringLiteral("っ");
            i += 1;
        } else if (const auto row = consonantKana().constFind(piece);
                   row != consonantKana().cend() && i + 1 < pieces.size()) {
            // A consonant needs the piece after it. One at the end of the lyric fails the bounds
            // test in the condition above and falls through to the final rejection, so ".k" gives
            // nothing.
            const qsizetype v = vowelIndex(pieces[i + 1]);
            // The negative index is tested first, since at() must not be called with -1. The
            // second test rejects pairs without a kana, such as "y i" and "w u".
            if (v < 0 || row->at(v) == u"-")
                return std::nullopt;
            kana += row->at(v);
            // The consonant and its vowel are both used up.
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    if (kana.isEmpty())
        return std::nullopt;
    return kana;
}

// Leaves the notes as they are and returns the new lyrics by note id. A note that neither
// conversion can read gets no edit.
QList<NoteLyricEdit> SVPParser::phonemeLyricEdits(const QList<NoteEvent> &notes)
{
    QList<NoteLyricEdit> edits;
    for (const NoteEvent &note : notes) {
        // Only notes whose lyric is still exactly their phoneme text qualify. One with a lyric of
        // its own keeps it, even when phonemes are stored beside it.
        if (!note.sourcePhonemes || note.sourcePhonemes->isEmpty() ||
            *note.sourcePhonemes != note.lyric)
            continue;
        // The dotted spelling is tried first; the general phoneme conversion sees only what it
        // turned down, such as text without the leading dot.
        std::optional<QString> kana = kanaFromPhonemeLyric(note.lyric);
        if (!kana)
            kana = KanaConversion::kanaFromPhonemes(note.lyric);
        if (kana)
            edits.append({note.id, *kana});
    }
    return edits;
}

} // namespace orvel

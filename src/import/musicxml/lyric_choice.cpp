/*
 * Picks the lyric line a note sings on a given pass and cuts it into syllables. The line whose key
 * is the pass number comes first; failing that the lowest key is taken, unless the part has that
 * verse on other notes. Lines that share the chosen key are then merged into one list of
 * syllables, from which the full text is joined.
 */
#include "import/musicxml/lyric_choice.h"

#include "import/musicxml/musicxml_parser_state.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

namespace orvel {

namespace {

bool hasText(const LyricLine &line)
{
    return std::any_of(line.texts.cbegin(), line.texts.cend(),
                       [](const QString &text) { return !text.isEmpty(); });
}

// `lines` must not be empty. False sorts before true, so the keys "chorus", "3", "2" give "2", and
// a list without integer keys gives its first key.
QString lowestLineKey(const QList<LyricLine> &lines)
{
    // Integer keys rank before any other key; of equal rank the earliest wins.
    qsizetype best = 0;
    auto rank = [](const LyricLine &line) {
        const std::optional<int64_t> value = integerValue(line.key);
        return std::pair<bool, int64_t>(!value.has_value(), value.value_or(0));
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (rank(lines[i]) < rank(lines[best]))
            best = i;
    }
    return lines[best].key;
}

} // namespace

QStringList LyricChoice::syllables(const LyricLine &line)
{
    if (line.texts.size() >= 2)
        return line.texts;
    if (line.texts.isEmpty())
        return {};
    const QString &text = line.texts.first();
    const bool marked = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'_' || c == QChar(0x203F) || c == QChar(0x2040);
    });
    if (!marked)
        return {text};
    static const QRegularExpression marks(QStringLiteral("[\u203F\u2040_]"));
    const QStringList pieces = text.split(marks, Qt::SkipEmptyParts);
    // A single piece is no split: "a_b" gives a and b, but "la_" comes back whole with its mark,
    // as does a lone "_".
    if (pieces.size() >= 2)
        return pieces;
    return {line.texts.first()};
}

ChosenLyric LyricChoice::choose(const QList<LyricLine> &lines, int64_t pass,
                                const QSet<QString> &partKeys)
{
    if (lines.isEmpty())
        return {};
    // The pass as a key, compared where it stands: this runs for every note.
    char digits[24];
    // A 64-bit integer needs at most 20 characters with its sign, so the conversion cannot run out
    // of room.
    const auto written = std::to_chars(std::begin(digits), std::end(digits), pass);
    const QLatin1StringView passKey(digits, written.ptr - digits);
    const auto passLine = std::find_if(lines.cbegin(), lines.cend(),
                                       [&](const LyricLine &l) { return l.key == passKey; });
    QString chosen;
    if (passLine != lines.cend()) {
        chosen = passLine->key;
    } else {
        // On pass 1, a note with only line "2" sings nothing if the part has a line "1" somewhere.
        // On pass 2, a note with only line "1" repeats it, since 1 is not later than 2.
        bool anyNumeric = false;
        bool allLater = true;
        for (const LyricLine &line : lines) {
            if (const auto value = integerValue(line.key)) {
                anyNumeric = true;
                allLater = allLater && *value > pass;
            }
        }
        // The part sings this pass's verse elsewhere; this note has none.
        if (anyNumeric && allLater && partKeys.contains(QString(passKey)))
            return {};
        chosen = lowestLineKey(lines);
    }

    ChosenLyric result;
    result.key = chosen;
    int withText = 0;
    for (const LyricLine &line : lines) {
        if (line.key != chosen)
            continue;
        // The last line with the chosen key decides this, even when it has no text.
        result.extend = line.extend;
        if (!hasText(line))
            continue;
        ++withText;
        const QStringList pieces = syllables(line);
        const bool allSung = std::none_of(pieces.cbegin(), pieces.cend(),
                                          [](const QString &piece) { return piece.isEmpty(); });
        if (result.syllables.isEmpty() && allSung) {
            result.syllables = pieces;
            continue;
        }
        // Empty pieces are dropped here. Two lines with one key, "glo_ri" and "a", end as glo, ri,
        // a with the text "gloria" and twoLines set.
        for (const QString &syllable : pieces) {
            if (!syllable.isEmpty())
                result.syllables.append(syllable);
        }
    }
    // One syllable is the whole text; joining would only copy it.
    result.text =
        result.syllables.size() == 1 ? result.syllables.first() : result.syllables.join(QString());
    result.twoLines = withText > 1;
    if (withText == 0) {
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            if (lines[i].key == chosen && lines[i].special) {
                result.special = lines[i].special;
                break;
            }
        }
    }
    return result;
}

} // namespace orvel

/*
 * Turns the extra data of one note into entries of ImportFindings, leaving the note unchanged.
 * Each add function reads one aspect from the note's node and reports it only when it departs from
 * neutral, such as a nonzero number or a value away from its expression default. Records are read
 * through stringMap, so inline and block forms are treated alike. The functions share no state but
 * the findings they append to.
 */
#include "import/ustx/ustx_note_findings.h"

#include "base/unicode_text.h"
#include "import/strict_numbers.h"
#include "lyrics/kana_conversion.h"
#include "lyrics/lyric_analysis.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

const QString kPitchCurve = QStringLiteral("ピッチ曲線");
const QString kVibrato = QStringLiteral("ビブラート");
const QString kFineTuning = QStringLiteral("音の高さの微調整");
const QString kVolume = QStringLiteral("音量");
const QString kConsonant = QStringLiteral("子音・立ち上がり");
const QString kVoiceQuality = QStringLiteral("声質");
const QString kPhonemeTiming = QStringLiteral("音素の長さ・位置");

QList<USTXNode> findingItemsUnder(const USTXNode &node, const QString &key)
{
    const std::optional<USTXNode> child = node.child(key);
    return child ? child->items() : QList<USTXNode>{};
}

// Missing, unreadable and zero values all count as unused.
bool isUsedNumber(const std::optional<QString> &text)
{
    const std::optional<double> value = USTXNoteReader::strictNumber(text);
    return value && *value != 0;
}

void addPitchCurve(ImportFindings &findings, const USTXNode &noteNode, const NoteEvent &note)
{
    const std::optional<USTXNode> pitch = noteNode.child(QStringLiteral("pitch"));
    if (!pitch)
        return;
    for (const USTXNode &point : findingItemsUnder(*pitch, QStringLiteral("data"))) {
        // One point away from zero is enough; returning here records the curve once per note
        // however many points follow.
        if (isUsedNumber(point.stringMap().value(QStringLiteral("y")))) {
            findings.addNoteParam(kPitchCurve, note);
            return;
        }
    }
}

void addVibrato(ImportFindings &findings, const USTXNode &noteNode, const NoteEvent &note)
{
    const std::optional<USTXNode> vibrato = noteNode.child(QStringLiteral("vibrato"));
    if (!vibrato)
        return;
    const QHash<QString, QString> flat = vibrato->stringMap();
    const auto length = flat.constFind(QStringLiteral("length"));
    // Length alone decides: a vibrato record with length 0 is not reported, whatever its other
    // entries say.
    if (length != flat.constEnd() && isUsedNumber(*length))
        findings.addNoteParam(kVibrato, note);
}

// Whole semitones become a pitch offset the user can apply; a few cents are
// only mentioned.
void addTuning(ImportFindings &findings, const USTXNode &noteNode, const NoteEvent &note)
{
    const std::optional<double> cents = noteNode.doubleForKey(QStringLiteral("tuning"));
    if (!cents || *cents == 0)
        return;
    // Worked cases: 200 gives 2 semitones with nothing left over, so a plain offset. 30 gives 0
    // and stays a fine tuning, as does 50, which rounds to 1 but is caught by the limit of 50. 130
    // gives 1 with 30 left over, so the offset is reported together with the exact 130 cents.
    const double semitones = std::round(*cents / 100);
    if (std::fabs(*cents - 100 * semitones) < 0.5)
        findings.addPitchOffset(semitones, note, std::nullopt);
    else if (std::fabs(*cents) <= 50)
        findings.addNoteParam(kFineTuning, note);
    else
        findings.addPitchOffset(semitones, note, *cents);
}

void addExpressions(ImportFindings &findings, const USTXNode &noteNode, const NoteEvent &note,
                    const USTXExpressionDefaults &defaults)
{
    bool silent = false;
    bool volume = false;
    for (const USTXNode &item : findingItemsUnder(noteNode, QStringLiteral("phoneme_expressions"))) {
        const QHash<QString, QString> flat = item.stringMap();
        const QString abbreviation = flat.value(QStringLiteral("abbr"));
        const auto valueText = flat.constFind(QStringLiteral("value"));
        if (valueText == flat.constEnd())
            continue;
        const std::optional<double> value = USTXNoteReader::strictNumber(*valueText);
        // An abbreviation without a default is compared with 0. Values at their default are
        // skipped and set neither flag.
        if (!value || *value == defaults.value(abbreviation, 0.0))
            continue;
        if (abbreviation == u"vol") {
            if (*value > 0) {
                findings.addNoteParam(kVolume, note);
                volume = true;
            } else {
                silent = true;
            }
        } else if (abbreviation == u"vel" || abbreviation == u"atk" || abbreviation == u"dec") {
            findings.addNoteParam(kConsonant, note);
        } else if (abbreviation != u"mod") {
            findings.addNoteParam(kVoiceQuality, note);
        }
    }
    // Silence is judged for the whole note, so it waits for the loop to end: with a default of
    // 100, volumes 0 and 60 give a volume finding and no silent entry.
    if (silent && !volume)
        findings.silent.append({note.id, note.tick, note.lyric});
}

// The kana a set of phoneme overrides spells: one override written "a か"
// (a link and its kana, or romaji) by its last piece, several by the
// phonemes they make together.
std::optional<QString> overrideKana(const QList<QString> &phonemes)
{
    // The last piece is tried as romaji first, and only then kept as it stands if it is readable.
    if (phonemes.size() == 1 && phonemes.first().contains(u' ')) {
        const QStringList pieces = phonemes.first().split(u' ', Qt::SkipEmptyParts);
        const QString piece = pieces.isEmpty() ? QString() : pieces.last();
        if (const std::optional<QString> kana = KanaConversion::kanaFromRomaji(piece))
            return kana;
        if (LyricAnalysis::lyricReadability(piece) == LyricReadability::readable())
            return piece;
        return std::nullopt;
    }
    return KanaConversion::kanaFromPhonemes(phonemes.join(u' '));
}

void addOverrides(ImportFindings &findings, const USTXNode &noteNode, const NoteEvent &note)
{
    QList<QHash<QString, QString>> items;
    for (const USTXNode &item : findingItemsUnder(noteNode, QStringLiteral("phoneme_overrides")))
        items.append(item.stringMap());

    QList<std::pair<int64_t, QString>> indexed;
    for (const auto &flat : std::as_const(items)) {
        const QString phoneme = flat.value(QStringLiteral("phoneme"));
        // A missing or unreadable index counts as 0. An override without a phoneme takes no part
        // in the spelling but is still checked for timing below.
        if (!phoneme.isEmpty())
            indexed.append(
                {parseDecimalInt64(flat.value(QStringLiteral("index"))).value_or(0), phoneme});
    }
    if (!indexed.isEmpty()) {
        // Phonemes are joined in index order, so index 1 "a" listed before index 0 "k" spells "k
        // a". The stable sort keeps the listed order for equal indexes, such as several that fell
        // back to 0.
        std::stable_sort(indexed.begin(), indexed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<QString> phonemes;
        for (const auto &entry : std::as_const(indexed))
            phonemes.append(entry.second);
        const std::optional<QString> kana = overrideKana(phonemes);
        // Overrides that spell the lyric the note already has are not reported; phonemes that give
        // no kana are, with the kana left empty.
        if (!kana || *kana != UnicodeText::trimmedOfWhitespace(note.lyric))
            findings.addPhoneme(note, phonemes.join(u' '), kana);
    }

    for (const auto &flat : std::as_const(items)) {
        for (const char *key : {"offset", "preutter_delta", "overlap_delta"}) {
            const auto value = flat.constFind(QString::fromLatin1(key));
            if (value != flat.constEnd() && isUsedNumber(*value)) {
                findings.addNoteParam(kPhonemeTiming, note);
                return;
            }
        }
    }
}

} // namespace

// The note must be complete when passed in: its id, tick and lyric are copied into the findings,
// and its lyric is compared with the overrides.
void addUSTXNoteFindings(ImportFindings &findings, const USTXNode &noteNode, const NoteEvent &note,
                         const USTXExpressionDefaults &expressionDefaults)
{
    addPitchCurve(findings, noteNode, note);
    addVibrato(findings, noteNode, note);
    addTuning(findings, noteNode, note);
    addExpressions(findings, noteNode, note, expressionDefaults);
    addOverrides(findings, noteNode, note);
}

} // namespace orvel

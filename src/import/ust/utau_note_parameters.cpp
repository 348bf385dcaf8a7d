/*
 * Compares the resampler settings of one UTAU note with their neutral values and records those
 * that differ in the import findings. recordUTAUNoteParameters takes the settings one after
 * another, and none of them hinders the next, so one note can be recorded under several names.
 * Numeric settings go through numberList, which leaves out what is not a number, so an absent or
 * unreadable one counts as neutral. The envelope is split separately, because there the place of a
 * piece decides its meaning.
 */
#include "import/ust/utau_note_parameters.h"

#include "import/import_text.h"
#include "import/strict_numbers.h"

#include <QStringList>
#include <algorithm>

namespace orvel {

namespace {

// The names the findings get for a changed setting. Intensity and Envelope share kVolume.
const QString kPitchCurve = QStringLiteral("ピッチ曲線");
const QString kVibrato = QStringLiteral("ビブラート");
const QString kFlags = QStringLiteral("フラグ");
const QString kVolume = QStringLiteral("音量");
const QString kConsonant = QStringLiteral("子音・立ち上がり");

// UTAU's own envelope: p1, p2, p3, v1, v2, v3, v4, then optionally "%", p4,
// p5 and v5 at their defaults.
const QStringList kNeutralEnvelope = {
    QStringLiteral("0"),   QStringLiteral("5"),   QStringLiteral("35"), QStringLiteral("0"),
    QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("0")};
const QStringList kNeutralEnvelopeTail = {QStringLiteral("%"), QStringLiteral("0"),
                                          QStringLiteral("10"), QStringLiteral("100")};

bool anyNonZero(const QList<double> &numbers)
{
    return std::any_of(numbers.cbegin(), numbers.cend(), [](double v) { return v != 0; });
}

bool hasText(const UTAUFields &fields, const QString &key)
{
    const QString *found = fields.find(key);
    return found && !trimmedOfSpaces(*found).isEmpty();
}

// The tab needs its own test: it is a control character, not in the Separator_Space category,
// which does take in the full-width space.
bool isCommaOrSpace(QChar c)
{
    return c == u',' || c == u'\t' || c.category() == QChar::Separator_Space;
}

// PBM holds the shapes of the bend's segments; any shape at all is a bend.
bool hasBendShapes(const UTAUFields &fields)
{
    const QString shapes = fields.value(QStringLiteral("PBM"));
    return std::any_of(shapes.cbegin(), shapes.cend(), [](QChar c) { return !isCommaOrSpace(c); });
}

// One sign of a bend is enough. PBS counts by its second number alone, so "-40;5" is a bend while
// "-40" and "-40;0" are not. The pitch lists count when a number in them is not zero: "0,0,0" is
// flat.
bool usesPitchBend(const UTAUFields &fields)
{
    const QList<double> start = numberList(QStringLiteral("PBS"), fields);
    if (start.size() >= 2 && start[1] != 0)
        return true;
    if (anyNonZero(numberList(QStringLiteral("PBY"), fields)) || hasBendShapes(fields))
        return true;
    for (const char *key : {"PitchBend", "Piches", "Pitches"}) {
        if (anyNonZero(numberList(QString::fromLatin1(key), fields)))
            return true;
    }
    return false;
}

// Compares text, not numbers, so "0.0" in place of "0" already makes the envelope shaped. The tail
// may stop at any piece: 7 to 11 pieces can be neutral, and piece 8 is held against "%".
bool isNeutralEnvelope(const QStringList &pieces)
{
    if (pieces.size() < kNeutralEnvelope.size() ||
        pieces.size() > kNeutralEnvelope.size() + kNeutralEnvelopeTail.size())
        return false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString &expected = i < kNeutralEnvelope.size()
                                      ? kNeutralEnvelope[i]
                                      : kNeutralEnvelopeTail[i - kNeutralEnvelope.size()];
        if (pieces[i] != expected)
            return false;
    }
    return true;
}

enum class EnvelopeUse { neutral, shaped, silent };

EnvelopeUse envelopeUse(const QString &value)
{
    // Not read with numberList: it would drop the "%" and move the pieces after it, and the fixed
    // indexes below would miss v5.
    QStringList pieces = value.split(u',');
    for (QString &piece : pieces)
        piece = trimmedOfSpaces(piece);
    // v1...v4 are pieces 4 to 7, v5 is piece 11 (after "%", p4 and p5).
    QList<double> volumes;
    auto addVolume = [&](qsizetype index) {
        if (const auto v = parseCLocaleDouble(pieces[index]))
            volumes.append(*v);
    };
    if (pieces.size() >= 7) {
        for (qsizetype i = 3; i < 7; ++i)
            addVolume(i);
    }
    if (pieces.size() >= 11)
        addVolume(10);
    // The test for empty is needed because all_of is true of an empty list, which would make an
    // envelope of fewer than 7 pieces silent. "0,5,35,0,0,0,0" has the volumes 0, 0, 0, 0 and is
    // silent; one volume above zero prevents that.
    if (!volumes.isEmpty() &&
        std::all_of(volumes.cbegin(), volumes.cend(), [](double v) { return v <= 0; }))
        return EnvelopeUse::silent;
    return isNeutralEnvelope(pieces) ? EnvelopeUse::neutral : EnvelopeUse::shaped;
}

} // namespace

// A dropped piece leaves no gap, so an index counts numbers, not pieces: "5,x,7" gives 5 and 7,
// with 7 at index 1.
QList<double> numberList(const QString &key, const UTAUFields &fields)
{
    QList<double> numbers;
    const QString *found = fields.find(key);
    if (!found)
        return numbers;
    for (const QString &piece : splitListText(*found)) {
        if (const auto value = parseCLocaleDouble(trimmedOfSpaces(piece)))
            numbers.append(*value);
    }
    return numbers;
}

void recordUTAUNoteParameters(const UTAUFields &fields, const NoteEvent &note,
                              ImportFindings &findings)
{
    const ImportFindings::NoteText silentNote{note.id, note.tick, note.lyric};
    if (usesPitchBend(fields))
        findings.addNoteParam(kPitchCurve, note);

    // The first number alone decides: "0,180" is no vibrato, "65,180" is one.
    const QList<double> vibrato = numberList(QStringLiteral("VBR"), fields);
    if (hasText(fields, QStringLiteral("VBR")) && !vibrato.isEmpty() && vibrato.first() != 0)
        findings.addNoteParam(kVibrato, note);

    if (hasText(fields, QStringLiteral("Flags")))
        findings.addNoteParam(kFlags, note);

    const QList<double> intensity = numberList(QStringLiteral("Intensity"), fields);
    // 100 is neutral. Zero or less goes to the silent notes instead of the volume changes: 80 is
    // recorded as volume, 0 as silence.
    if (!intensity.isEmpty() && intensity.first() != 100) {
        if (intensity.first() <= 0)
            findings.silent.append(silentNote);
        else
            findings.addNoteParam(kVolume, note);
    }

    const QList<double> velocity = numberList(QStringLiteral("Velocity"), fields);
    if (!velocity.isEmpty() && velocity.first() != 100)
        findings.addNoteParam(kConsonant, note);

    if (hasText(fields, QStringLiteral("Envelope"))) {
        switch (envelopeUse(fields.value(QStringLiteral("Envelope")))) {
        case EnvelopeUse::silent:
            findings.silent.append(silentNote);
            break;
        case EnvelopeUse::shaped:
            findings.addNoteParam(kVolume, note);
            break;
        case EnvelopeUse::neutral:
            break;
        }
    }
}

} // namespace orvel

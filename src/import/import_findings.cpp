/*
 * Records what one track's import has to mention, wording each text as the notes are read. Most
 * calls append a new entry, but parameters are collected per note and curves per name. Pitch
 * offsets too large for a transposition are handed on to addNoteParam.
 */
#include "import/import_findings.h"

#include "model/ticks.h"

#include <cmath>

namespace orvel {

namespace {

QString signedDigits(int64_t value)
{
    return value > 0 ? QStringLiteral("+") + QString::number(value) : QString::number(value);
}

} // namespace

void ImportFindings::addPhoneme(const NoteEvent &note, const QString &phonemes,
                                const std::optional<QString> &kana)
{
    QString text = note.lyric;
    if (kana)
        text += QStringLiteral("→") + *kana;
    text += QStringLiteral("（") + phonemes + QStringLiteral("）");
    phoneme.append({note.id, note.tick, kana, text});
}

void ImportFindings::addNoteParam(const QString &name, const NoteEvent &note)
{
    // The hash holds positions, which stay valid while noteParams grows; removing or reordering
    // entries would make them point at the wrong note.
    const auto found = noteParamIndex.constFind(note.id);
    if (found != noteParamIndex.constEnd()) {
        QStringList &names = noteParams[*found].names;
        if (!names.contains(name))
            names.append(name);
        return;
    }
    // The size before the append is the position the new entry is about to take.
    noteParamIndex.insert(note.id, noteParams.size());
    noteParams.append({note.id, note.tick, {name}});
}

void ImportFindings::addCurve(const QString &name, int64_t tick)
{
    for (const Curve &curve : std::as_const(curves)) {
        if (curve.name == name)
            return;
    }
    curves.append({std::max<int64_t>(tick, 0), name});
}

void ImportFindings::addPitchOffset(double semitones, const NoteEvent &note,
                                    std::optional<double> cents)
{
    // NaN and infinity must stop here, since converting them to an integer below is undefined.
    if (semitones == 0 || !std::isfinite(semitones))
        return;
    // Exactly 24 semitones in either direction still counts as a whole-note offset.
    if (std::fabs(semitones) > 24) {
        addNoteParam(QStringLiteral("ピッチ曲線"), note);
        return;
    }
    // The fraction is cut toward zero: 2.7 gives +2 and -2.7 gives -2.
    const auto semis = int64_t(std::trunc(semitones));
    QString text = note.lyric + QLatin1Char(' ') + signedDigits(semis);
    if (cents && std::isfinite(*cents)) {
        const int64_t rounded = clampToInt(std::round(*cents), -tickCeiling, tickCeiling);
        text += QStringLiteral("（") + signedDigits(rounded) + QStringLiteral("¢）");
    }
    pitchWhole.append({note.id, note.tick, semis, text});
}

void ImportFindings::addForeignNote(const NoteEvent &note, const QString &language)
{
    foreignNotes.append(
        {note.id, note.tick, note.lyric + QStringLiteral("（") + language + QStringLiteral("）")});
}

} // namespace orvel

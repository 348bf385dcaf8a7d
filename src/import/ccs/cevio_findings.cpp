/*
 * Gathers ready-worded texts for one source track while its notes are read, then turns them into
 * import notices on the document. Each recorded text is a snapshot: lyric, tick and pitch are
 * those the note had when it was added. appendNotices must therefore come last, once the final
 * notes are known, because it compares the recorded note ids with them. Notices are added kind by
 * kind, and within a kind in the order recorded.
 */
#include "import/ccs/cevio_findings.h"

#include "base/app_language.h"
#include "import/ccs/cevio_notice_kinds.h"
#include "import/source_value_text.h"
#include "import/strict_numbers.h"
#include "model/music_document.h"
#include "model/song_import_notices.h"

#include <QSet>
#include <algorithm>

namespace orvel {

namespace {

using Kinds = CeVIONoticeKinds;

// A lyric of whitespace alone counts as empty and shows as the localized "(空)", so the place still
// has a word before its bracket.
QString lyricHead(const QString &lyric)
{
    const QString trimmed = lyric.trimmed();
    return trimmed.isEmpty() ? AppLanguage::shared().localized(QStringLiteral("(空)")) : trimmed;
}

QString fieldText(const QList<CeVIOFindings::Field> &fields)
{
    QStringList parts;
    parts.reserve(fields.size());
    for (const CeVIOFindings::Field &field : fields)
        parts.append(field.key + u'=' +
                     (field.value ? shortPlaceText(*field.value) : QStringLiteral("—")));
    return parts.join(QStringLiteral("・"));
}

} // namespace

void CeVIOFindings::addDroppedNote(int64_t tick, const QString &lyric, const QList<Field> &fields)
{
    // No note id is stored, so the tick is the one position this place has; a negative one becomes
    // 0.
    droppedNotes.append({std::max<int64_t>(tick, 0), lyricHead(lyric) + QStringLiteral("（") +
                                                         fieldText(fields) + QStringLiteral("）")});
}

void CeVIOFindings::addPitchGuess(const NoteEvent &note, const QList<Field> &fields)
{
    // The note must already carry its guessed pitch, since the text after the joiner is read from
    // it. With step 7 and no octave, cevioPitch gives 60 + 7 = 67, shown as G4.
    guessedPitches.append({note.id, note.tick,
                           lyricHead(note.lyric) + QStringLiteral("（") + fieldText(fields) +
                               placeValueJoiner() + pitchNameText(note.pitch) +
                               QStringLiteral("）")});
}

bool CeVIOFindings::applyLyricFromPhoneme(NoteEvent &note, const QString &phonemes,
                                          const std::optional<QString> &kana)
{
    // Every test comes before the first write, so a false return leaves note and list untouched.
    // applyCeVIOPhonemes relies on that to go on and compare the lyric with the kana.
    if (!note.lyric.trimmed().isEmpty() || !kana)
        return false;
    const QString spelled = kana->trimmed();
    if (spelled.isEmpty())
        return false;
    note.lyric = spelled;
    phonemeLyrics.append(
        {note.id, note.tick,
         QStringLiteral("→") + spelled + QStringLiteral("（") + phonemes + QStringLiteral("）")});
    return true;
}

void CeVIOFindings::addTuningCurve(const QString &label)
{
    if (!tuningCurves.contains(label))
        tuningCurves.append(label);
}

void CeVIOFindings::appendNotices(MusicDocument &document, std::optional<qsizetype> trackIndex,
                                  const QList<NoteEvent> &notes) const
{
    QSet<QUuid> present;
    present.reserve(notes.size());
    // The smallest tick is searched for, so the notes need not be sorted; a track without notes
    // gives 0.
    int64_t firstTick = notes.isEmpty() ? 0 : notes.front().tick;
    for (const NoteEvent &note : notes) {
        present.insert(note.id);
        firstTick = std::min(firstTick, note.tick);
    }
    const auto add = [&](const ImportNoticeKind &kind, std::optional<QUuid> id, int64_t tick,
                         const QString &text) {
        // A note missing from the final list costs the place its link but not its tick or text.
        if (id && !present.contains(*id))
            id.reset();
        addImportNotice(document, kind, trackIndex, id, tick, text, 1, {});
    };

    for (const TickText &e : droppedNotes)
        add(Kinds::cevioNotesDropped(), std::nullopt, e.tick, e.text);
    for (const NoteText &e : guessedPitches)
        add(Kinds::cevioPitchGuessed(), e.id, e.tick, e.text);
    for (const NoteText &e : phonemeLyrics)
        add(Kinds::cevioLyricFromPhoneme(), e.id, e.tick, e.text);
    const AppLanguage &language = AppLanguage::shared();
    // Labels are stored without a tick, so they are placed at the track's first note. They are
    // localized only here, which lets addTuningCurve compare plain lookup keys.
    for (const QString &label : tuningCurves)
        add(Kinds::cevioTuningCurves(), std::nullopt, firstTick,
            language.localizedFormat(QStringLiteral("%@（トラック全体）"),
                                     {FormatArg(language.localized(label))}));
}

// Several names share a label on purpose of counting: VibAmp followed by VibFrq leaves one "ビブラート"
// entry, because addTuningCurve skips a label it already holds.
QString cevioParameterLabel(const QString &name)
{
    if (name == u"Timing")
        return QStringLiteral("タイミング");
    if (name == u"LogF0")
        return QStringLiteral("ピッチ曲線");
    if (name == u"C0")
        return QStringLiteral("音量の曲線");
    if (name == u"VibAmp" || name == u"VibFrq")
        return QStringLiteral("ビブラート");
    return QStringLiteral("声質");
}

} // namespace orvel

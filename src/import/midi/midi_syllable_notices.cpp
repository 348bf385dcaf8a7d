/*
 * Finds notes whose lyric holds several syllables and builds one notice per note, with a fix that
 * splits it. joinElisions rewrites the lyrics in place before it reports them, while the twoLyrics
 * methods leave the notes alone and start from the placement's join records. Both compute the
 * split at once and store it in a closure, which adds the new notes when it is given a track. The
 * existing note is edited by its id and keeps one syllable; the others become new notes.
 */
#include "import/midi/midi_syllable_notices.h"

#include "import/midi/midi_conventions.h"
#include "lyrics/lyric_analysis.h"
#include "model/import_notice_kind.h"

#include <algorithm>

namespace orvel {

namespace {

const QString &undertie()
{
    static const QString mark = QStringLiteral("\u203F");
    return mark;
}

const QString &middleDot()
{
    static const QString dot = QStringLiteral("・");
    return dot;
}

} // namespace

// A lyric that yields fewer than two syllables, or more than 8 phonemes when joined, is left as it
// is, undertie included, and gets no notice.
MIDIPendingNotices MIDISyllableNotices::joinElisions(QList<NoteEvent> &notes)
{
    MIDIPendingNotices notices;
    for (NoteEvent &note : notes) {
        if (!note.lyric.contains(undertie()))
            continue;
        QStringList syllables;
        // Empty pieces are dropped, so a leading, trailing or doubled undertie adds no syllable.
        for (const QString &piece : note.lyric.split(undertie(), Qt::SkipEmptyParts)) {
            const QString trimmed = midi::trimmed(piece);
            if (!trimmed.isEmpty())
                syllables.append(trimmed);
        }
        const qsizetype n = syllables.size();
        if (n < 2 || LyricAnalysis::phonemeCount(syllables.join(QString())) > 8)
            continue;
        note.lyric = syllables.join(QString());

        // An even split that keeps the first syllable at the note's start.
        const int64_t seg = std::max<int64_t>(1, note.duration / n);
        QList<NoteSpec> added;
        for (qsizetype k = 1; k < n; ++k) {
            // The last syllable takes the rounding rest: 100 ticks over 3 syllables give 33, 33
            // and 34. The lower bound of 1 keeps the length positive on notes shorter than their
            // syllable count.
            const int64_t duration =
                k == n - 1 ? std::max<int64_t>(1, note.endTick() - note.tick - (n - 1) * seg) : seg;
            added.append({note.tick + k * seg, duration, note.pitch, syllables.at(k)});
        }
        const QList<SuggestionAction> split{
            SuggestionAction::setTiming({NoteTimingEdit{note.id, note.tick, seg}}),
            SuggestionAction::setLyrics({NoteLyricEdit{note.id, syllables.first()}})};

        MIDIPendingNotice notice;
        notice.kind = ImportNoticeKind::elision();
        notice.noteID = note.id;
        notice.tick = note.tick;
        notice.text = syllables.join(middleDot());
        // The actions are captured by value because the closure outlives this loop. Without a
        // track, keeping the note is the one choice, as the other syllables would have nowhere to
        // go.
        notice.fixes = [split, added](std::optional<int64_t> track) {
            if (!track)
                return MIDIPendingNotice::Fixes{{SuggestionAction::keepAsIs()}};
            QList<SuggestionAction> actions = split;
            actions.append(SuggestionAction::addNotes(*track, added));
            return MIDIPendingNotice::Fixes{{SuggestionAction::keepAsIs()}, actions};
        };
        notices.append(std::move(notice));
    }
    return notices;
}

MIDIPendingNotices
MIDISyllableNotices::twoLyricsNotices(const QList<MIDILyricPlacement::Combined> &combined,
                                      const QList<NoteEvent> &notes, int64_t ppq)
{
    MIDIPendingNotices notices;
    // With no records, the lookup over the notes is not built.
    if (!combined.isEmpty())
        appendTwoLyricsNotices(combined, MIDINoteLookup(notes), ppq, notices);
    return notices;
}

void MIDISyllableNotices::appendTwoLyricsNotices(const QList<MIDILyricPlacement::Combined> &combined,
                                                 const MIDINoteLookup &notes, int64_t ppq,
                                                 MIDIPendingNotices &notices)
{
    for (const MIDILyricPlacement::Combined &record : combined) {
        if (record.parts.size() < 2)
            continue;
        // A record whose note the lookup does not find is skipped without a notice.
        const NoteEvent *found = notes.find(record.noteID, record.position);
        if (!found)
            continue;
        const NoteEvent &note = *found;
        const qsizetype n = record.parts.size();
        // The grace notes' syllables go back before the note, each at most a sixteenth.
        const int64_t seg = std::max<int64_t>(1, std::min<int64_t>(note.duration / n, ppq / 4));
        QList<NoteSpec> added;
        for (qsizetype k = 0; k + 1 < n; ++k)
            added.append({note.tick + k * seg, seg, note.pitch, record.parts.at(k)});
        // The note itself moves to the last syllable and keeps what is left of its length. At 480
        // ticks per quarter, a note at 960 of length 480 with 3 parts has steps of min(160, 120) =
        // 120: new notes at 960 and 1080, the note itself at 1200 with 240 left.
        const int64_t mainTick = note.tick + (n - 1) * seg;
        const int64_t mainDuration = std::max<int64_t>(1, note.duration - (n - 1) * seg);
        const QList<SuggestionAction> split{
            SuggestionAction::setTiming({NoteTimingEdit{note.id, mainTick, mainDuration}}),
            SuggestionAction::setLyrics({NoteLyricEdit{note.id, record.parts.last()}})};

        MIDIPendingNotice notice;
        notice.kind = ImportNoticeKind::twoLyricsOnOneNote();
        notice.noteID = note.id;
        notice.tick = note.tick;
        notice.text = record.parts.join(middleDot());
        // Without the track the notes cannot be added back: no split is offered.
        notice.fixes = [split, added](std::optional<int64_t> track) {
            if (!track)
                return MIDIPendingNotice::Fixes{{}, {SuggestionAction::keepAsIs()}};
            QList<SuggestionAction> actions = split;
            actions.append(SuggestionAction::addNotes(*track, added));
            return MIDIPendingNotice::Fixes{actions, {SuggestionAction::keepAsIs()}};
        };
        notices.append(std::move(notice));
    }
}

} // namespace orvel

/*
 * Warns about notes that export will not sing as written, and attaches fixes to each warning. One
 * check runs per note index and reports a group of notes sharing a tick once, with fixes that
 * depend on pitches and lyrics. The other runs per track and turns the trims computed by the
 * export preparation into warnings, so the suggested cut has the length the export uses. Both rely
 * on the track's notes being sorted by tick, and both append to the song's issue list.
 */
#include "validation/chord_overlap_rules.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "validation/export_preparation.h"
#include "validation/rule_predicates.h"
#include "validation/validation_helpers.h"

#include <algorithm>

namespace orvel {

namespace {

using Suggestion = ValidationIssue::Suggestion;
using Action = SuggestionAction;

// Orders notes and ticks by tick, for searches in a track sorted by tick.
struct TickOrder
{
    // Both argument orders are needed, because equal_range compares note with tick and tick with
    // note.
    bool operator()(const NoteEvent &note, int64_t tick) const { return note.tick < tick; }
    bool operator()(int64_t tick, const NoteEvent &note) const { return tick < note.tick; }
};

// Gives the notes a fix has to remove or move away so that only the kept one stays, in the order
// of the chord.
QList<QUuid> idsExcept(const QList<NoteEvent> &notes, const QUuid &kept)
{
    QList<QUuid> ids;
    for (const NoteEvent &note : notes) {
        if (note.id != kept)
            ids.append(note.id);
    }
    return ids;
}

// With fewer than two different lyrics there is nothing to choose, so the single fix keeps the
// sung note. Otherwise there is one fix per distinct lyric, at most four, and each removes every
// other note of the chord, those without a lyric included.
QList<Suggestion> samePitchFixes(const QList<NoteEvent> &chord, const NoteEvent &sung)
{
    const QList<NoteEvent> distinct =
        ValidationHelpers::notesWithDistinctLyrics(RulePredicates::notesWithLyrics(chord));
    if (distinct.size() < 2)
        return {Suggestion{AppLanguage::shared().localized(QStringLiteral("重なった音を1つにする")),
                           Action::removeNotes(idsExcept(chord, sung.id))}};
    QList<Suggestion> fixes;
    for (qsizetype i = 0; i < std::min<qsizetype>(4, distinct.size()); ++i) {
        fixes.append(Suggestion{localizedFormat(QStringLiteral("「%@」の音だけを残す"),
                                                RulePredicates::trimmedLyric(distinct[i].lyric)),
                                Action::removeNotes(idsExcept(chord, distinct[i].id))});
    }
    return fixes;
}

// Offers up to three notes to sing, moving the rest to a new track each time. Comparing ids avoids
// offering one note twice: for C4, E4 and G4 with C4 sung, the fixes are C4 and G4, since the
// lowest is C4 again.
QList<Suggestion> choiceFixes(const QList<NoteEvent> &chord, const NoteEvent &sung, const QString &trackName)
{
    QList<Suggestion> fixes{
        Suggestion{localizedFormat(QStringLiteral("先頭の音（%@）を歌う"), sung.pitchName()),
                   Action::moveNotesToNewTrack(idsExcept(chord, sung.id), trackName)}};
    // The chord must not be empty here, as the result is dereferenced unchecked; the caller passes
    // at least two notes.
    const NoteEvent highest = *ValidationHelpers::highestNote(chord);
    if (highest.id != sung.id)
        fixes.append(Suggestion{localizedFormat(QStringLiteral("いちばん高い音（%@）を歌う"), highest.pitchName()),
                                Action::moveNotesToNewTrack(idsExcept(chord, highest.id), trackName)});
    const NoteEvent lowest = *ValidationHelpers::lowestNote(chord);
    if (lowest.id != sung.id && lowest.id != highest.id)
        fixes.append(Suggestion{localizedFormat(QStringLiteral("いちばん低い音（%@）を歌う"), lowest.pitchName()),
                                Action::moveNotesToNewTrack(idsExcept(chord, lowest.id), trackName)});
    return fixes;
}

} // namespace

void ChordOverlapRules::checkChord(SongValidationContext &song, const TrackValidationContext &track,
                                   qsizetype index)
{
    const QList<NoteEvent> &notes = track.sortedNotes;
    const int64_t tick = notes[index].tick;
    // Only the first note of a group goes on. With ticks 0, 480, 480, 480, index 1 reports the
    // chord while 2 and 3 return here, so it is reported once.
    if (index > 0 && notes[index - 1].tick == tick)
        return;
    // A note alone on its tick is no chord.
    if (index + 1 >= notes.size() || notes[index + 1].tick != tick)
        return;
    QList<NoteEvent> chord;
    qsizetype sungIndex = -1;
    for (qsizetype i = index; i < notes.size() && notes[i].tick == tick; ++i) {
        chord.append(notes[i]);
        if (sungIndex < 0 && track.isSung(i))
            sungIndex = i;
    }
    // The first sung note of the group stands for it in the message, the fixes and the issue's id.
    // When none is sung, the group's first note takes that place.
    const NoteEvent sung = sungIndex >= 0 ? notes[sungIndex] : chord.first();
    QSet<int64_t> pitches;
    QStringList names;
    for (const NoteEvent &note : std::as_const(chord)) {
        pitches.insert(note.pitch);
        names.append(note.pitchName());
    }
    const AppLanguage &language = AppLanguage::shared();
    const QString position = song.ruler.positionLabel(tick);
    const QString chordNames = names.join(QStringLiteral("・"));
    const QString trackName = language.localized(QStringLiteral("伴奏（和音から移した音）"));
    const qsizetype lyricNotes = RulePredicates::notesWithLyrics(chord).size();
    QString message;
    QString detail = QStringLiteral("NEUTRINO は1本の旋律しか歌いません。書き出しでは、同じ時刻の音のうち歌詞のある音を1つ歌い、ほかは書き出しません。");
    QList<Suggestion> fixes;
    // The set drops repeated pitches, so size 1 means every note has the same pitch. C4, C4, E4
    // has size 2 and is treated as a chord below.
    if (pitches.size() == 1) {
        message = localizedFormat(QStringLiteral("%@：同じ高さの音（%@）が同じ時刻に %d 個重なっています。"), position,
                                  sung.pitchName(), static_cast<long long>(chord.size()));
        fixes = samePitchFixes(chord, sung);
        detail = QStringLiteral("書き出しでは、重なった音のうち1つだけを歌い、ほかは書き出しません。重なった音は1つにしてください。");
    } else if (lyricNotes < 2) {
        // With at most one lyric in the chord there is no question of which words to sing, so the
        // message states the choice and one fix moves the others away. An empty lyric selects the
        // wording that leaves it out.
        const QString lyric = RulePredicates::trimmedLyric(sung.lyric);
        const long long others = static_cast<long long>(chord.size()) - 1;
        message = lyric.isEmpty()
                      ? localizedFormat(QStringLiteral("%@の和音（%@）は、%@ を歌います。ほかの %d 音は歌いません。"),
                                        position, chordNames, sung.pitchName(), others)
                      : localizedFormat(QStringLiteral("%@の和音（%@）は、歌詞「%@」の付いた %@ を歌います。ほかの %d 音は歌いません。"),
                                        position, chordNames, lyric, sung.pitchName(), others);
        fixes.append(Suggestion{language.localized(QStringLiteral("ほかの音を伴奏として別トラックへ移す")),
                                Action::moveNotesToNewTrack(idsExcept(chord, sung.id), trackName)});
    } else {
        message = localizedFormat(QStringLiteral("%@：同じ時刻に音が %d つあります（%@）。どの音を歌いますか。"), position,
                                  static_cast<long long>(chord.size()), chordNames);
        fixes = choiceFixes(chord, sung, trackName);
    }
    // The detail stays an untranslated key until here, so whichever branch set it, it is looked up
    // once.
    song.issues.append(makeIssue(ValidationIssue::Category::chordAtSameTick, ValidationIssue::Severity::warning,
                                 track.trackIndex, tick, sung.id, message, language.localized(detail), fixes));
}

void ChordOverlapRules::checkOverlaps(SongValidationContext &song, const TrackValidationContext &track)
{
    // Whether another note starts with this one: the notes are in tick order.
    const auto sharesStart = [&](int64_t tick) {
        const auto [first, last] = std::equal_range(track.sortedNotes.cbegin(), track.sortedNotes.cend(), tick,
                                                    TickOrder{});
        // The range includes the note itself, so two or more means it has company on its tick.
        return last - first >= 2;
    };
    for (const ExportPreparation::OverlapTrim &trim :
         ExportPreparation::overlapTrims(track.sortedNotes, track.sungNotes)) {
        const NoteEvent &note = trim.note;
        // The trim names only the note being cut, so the following note is found through its place
        // among the sung notes. A note that is not in the index, or is the last sung one, has no
        // successor to report against and is passed over.
        const qsizetype k = track.sungIndex.value(note.id, -1);
        if (k < 0 || k + 1 >= track.sungNotes.size())
            continue;
        const NoteEvent &next = track.sungNotes[k + 1];
        // A note ending at tick 500 before one starting at 480 overlaps by 20.
        const long long overlap = saturatingSub(note.endTick(), next.tick);
        // The longer text, which also points to the automatic clean-up, is used only for a note
        // that starts alone on its tick.
        const QString detail =
            !sharesStart(note.tick)
                ? localizedFormat(QStringLiteral("書き出しでは、前の音を後ろの音の頭で切って歌います（重なった %dtk を前の音から削ります）。「歌詞と音符を自動で直す」の「前の音符が次の音符に食い込む所を、次の音符の頭で切る」でも、同じように切れます。"), overlap)
                : localizedFormat(QStringLiteral("書き出しでは、前の音を後ろの音の頭で切って歌います（重なった %dtk を前の音から削ります）。"), overlap);
        const bool samePitch = note.pitch == next.pitch;
        const QString message =
            samePitch ? localizedFormat(QStringLiteral("同ピッチの音符が重なっています (%@)"), note.pitchName())
                      : localizedFormat(QStringLiteral("高さの違う音符が重なっています (%@↔%@)"), note.pitchName(),
                                        next.pitchName());
        // The start tick is passed unchanged; only the duration becomes the exported one.
        const Suggestion cut{AppLanguage::shared().localized(QStringLiteral("前の音を後ろの音の頭で切る")),
                             Action::setTiming({NoteTimingEdit{note.id, note.tick, trim.exportedDuration}})};
        song.issues.append(makeIssue(samePitch ? ValidationIssue::Category::noteOverlap
                                               : ValidationIssue::Category::polyphony,
                                     ValidationIssue::Severity::warning, track.trackIndex, note.tick, note.id,
                                     message, detail, {cut}));
    }
}

} // namespace orvel

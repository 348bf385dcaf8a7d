/*
 * Narrows lists of notes, tempos, time signatures, import notices and issues to the elements a
 * given test accepts, and turns a MIDI number into a note name. The selections pass their test to
 * one shared template, which copies the matches into a new list. The two removals work the other
 * way round and edit the caller's list in place. No state is kept between calls, so they can be
 * made in any order.
 */
#include "validation/rule_predicates.h"

#include "base/unicode_text.h"

#include <algorithm>

namespace orvel {

namespace {

// The test runs once per item, front to back, and has finished before the return, so a lambda
// passed here may capture the caller's arguments by reference.
template <class T, class Pred> QList<T> select(const QList<T> &items, Pred keep)
{
    QList<T> result;
    for (const T &item : items) {
        if (keep(item))
            result.append(item);
    }
    return result;
}

// A lyric of white space alone counts as none. Both lyric selections rest on this test, so a note
// falls into exactly one of them.
bool hasLyric(const NoteEvent &note) { return !RulePredicates::trimmedLyric(note.lyric).isEmpty(); }

} // namespace

QString RulePredicates::trimmedLyric(const QString &lyric)
{
    return UnicodeText::trimmedOfWhitespace(lyric);
}

QList<NoteEvent> RulePredicates::notesWithLyrics(const QList<NoteEvent> &notes)
{
    return select(notes, hasLyric);
}

QList<NoteEvent> RulePredicates::notesWithoutLyrics(const QList<NoteEvent> &notes)
{
    return select(notes, [](const NoteEvent &n) { return !hasLyric(n); });
}

QList<NoteEvent> RulePredicates::notesWithPhonemeLyrics(const QList<NoteEvent> &notes)
{
    return select(notes, [](const NoteEvent &n) { return n.lyricIsSourcePhonemes(); });
}

QList<NoteEvent> RulePredicates::notesExcluding(const QList<NoteEvent> &notes, const QSet<QUuid> &ids)
{
    return select(notes, [&](const NoteEvent &n) { return !ids.contains(n.id); });
}

QList<NoteEvent> RulePredicates::notesBelowMinimumPitch(const QList<NoteEvent> &notes)
{
    return select(notes, [](const NoteEvent &n) { return n.pitch < minimumPitch; });
}

// The bound itself is not selected: with a high of 72, pitch 72 is left out and 73 is taken.
QList<NoteEvent> RulePredicates::notesAbove(const QList<NoteEvent> &notes, int64_t high)
{
    return select(notes, [high](const NoteEvent &n) { return n.pitch > high; });
}

QList<NoteEvent> RulePredicates::notesBelow(const QList<NoteEvent> &notes, int64_t low)
{
    return select(notes, [low](const NoteEvent &n) { return n.pitch < low; });
}

// Stored pitches lie in 0...127 in practice, but a note is a plain value:
// the shifted pitch saturates rather than overflows.
QList<NoteEvent> RulePredicates::notesFittingOctaveDown(const QList<NoteEvent> &notes, int64_t low,
                                                        int64_t high)
{
    return select(notes, [=](const NoteEvent &n) {
        // Subtracting first could overflow, which is undefined for signed integers. With a range
        // of 60 to 72, pitch 84 becomes 72 and fits, while 85 becomes 73 and does not. A note
        // already in range can match too, as 72 becomes 60.
        const int64_t p = n.pitch < INT64_MIN + 12 ? INT64_MIN : n.pitch - 12;
        return low <= p && p <= high;
    });
}

QList<NoteEvent> RulePredicates::notesFittingOctaveUp(const QList<NoteEvent> &notes, int64_t low,
                                                      int64_t high)
{
    return select(notes, [=](const NoteEvent &n) {
        const int64_t p = n.pitch > INT64_MAX - 12 ? INT64_MAX : n.pitch + 12;
        return low <= p && p <= high;
    });
}

QList<TempoEvent> RulePredicates::tempos(const QList<TempoEvent> &events, int64_t tick)
{
    return select(events, [tick](const TempoEvent &e) { return e.tick == tick; });
}

QList<TimeSignatureEvent> RulePredicates::timeSignatures(const QList<TimeSignatureEvent> &events, int64_t tick)
{
    return select(events, [tick](const TimeSignatureEvent &e) { return e.tick == tick; });
}

QList<ImportNotice> RulePredicates::svpForeignVoiceGroupNotices(const QList<ImportNotice> &notices,
                                                                qsizetype track)
{
    return select(notices, [track](const ImportNotice &n) {
        // The index is tested before it is read, so a notice tied to no track matches none.
        return n.kind.key == QLatin1String("svpForeignVoiceGroup") && n.trackIndex && *n.trackIndex == track;
    });
}

QList<ImportNotice> RulePredicates::unsungLyricLineNotices(const QList<ImportNotice> &notices)
{
    return select(notices,
                  [](const ImportNotice &n) { return n.kind.key == QLatin1String("mxUnsungLyricLine"); });
}

QList<ValidationIssue> RulePredicates::exportLimitIssues(const QList<ValidationIssue> &issues,
                                                         const std::optional<QUuid> &noticeID)
{
    return select(issues, [&](const ValidationIssue &i) {
        // Two empty optionals compare equal, so passing no id selects just the issues that carry
        // no notice id.
        return i.category == ValidationIssue::Category::beyondExportLimit && i.noticeID == noticeID;
    });
}

void RulePredicates::removeSelectTrackSuggestions(QList<ValidationIssue::Suggestion> &suggestions)
{
    suggestions.removeIf([](const ValidationIssue::Suggestion &s) {
        return s.action.kind() == SuggestionAction::Kind::selectTrack;
    });
}

// Pitch 23 stays and 22 goes. Callers that need the removed notes must select them beforehand.
void RulePredicates::removeNotesBelowMinimumPitch(QList<NoteEvent> &notes)
{
    notes.removeIf([](const NoteEvent &n) { return n.pitch < minimumPitch; });
}

QString RulePredicates::pitchName(int64_t midiNote)
{
    static const char *const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // Without the clamp a negative number would give a negative remainder and index before the
    // table.
    const int64_t note = std::clamp<int64_t>(midiNote, 0, 127);
    // For 23 the remainder 11 gives B and 23 / 12 - 1 gives 0, so "B0"; the ends are "C-1" for 0
    // and "G9" for 127.
    return QString::fromLatin1(names[note % 12]) + QString::number(note / 12 - 1);
}

} // namespace orvel

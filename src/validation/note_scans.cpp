/*
 * Turns lists of notes, tempos, signatures and issues into the values and short texts that
 * messages are built from, and searches or filters such lists. The functions keep no state and
 * return new values, leaving their input as it was. Most one-to-one conversions go through a
 * shared mapping helper, so their results line up with the input by index. Lengths in milliseconds
 * are worked out in floating point from the tempo points and turned into integers only at the end,
 * with range checks.
 */
#include "validation/note_scans.h"

#include "base/unicode_text.h"
#include "lyrics/kana_conversion.h"
#include "lyrics/lyric_character_classes.h"
#include "lyrics/lyric_text.h"
#include "model/ticks.h"
#include "validation/export_preparation.h"

#include <cmath>
#include <limits>

namespace orvel {

namespace {

// Inclusive limit: a note at 23 passes and one at 22 is too low.
constexpr int64_t kLowestSungPitch = 23; // B0

template <typename T, typename F> auto mapped(const QList<T> &items, F f)
{
    // The call inside decltype is never run, so an empty list is fine here and simply gives an
    // empty result.
    QList<decltype(f(items.first()))> out;
    out.reserve(items.size());
    for (const T &item : items)
        out.append(f(item));
    return out;
}

int64_t saturatingEnd(const NoteEvent &note)
{
    // The sum is checked because tick and duration may be extreme. A positive duration can only
    // overflow upwards, so it gets the ceiling; one below 1 can only overflow downwards, so it
    // gets 0.
    int64_t end = 0;
    if (__builtin_add_overflow(note.tick, note.duration, &end))
        return note.duration < 1 ? 0 : tickCeiling;
    return end;
}

// Seconds from tick 0 to the tick. Before the first tempo point its tempo
// applies; with no points the song runs at 120 BPM.
double secondsAt(int64_t tick, const QList<TempoEvent> &tempos, double ppq)
{
    const double t = static_cast<double>(tick);
    if (tempos.isEmpty())
        return t * 60.0 / (ppq * 120.0);
    // Adds up the stretches between tempo points. At 480 ppq with 120 BPM from tick 0 and 60 BPM
    // from tick 960, tick 1440 gives 1.0 s for the first 960 ticks plus 1.0 s for the last 480, so
    // 2.0 s.
    double seconds = 0;
    double previousTick = 0;
    double bpm = tempos.first().bpm;
    for (const TempoEvent &tempo : tempos) {
        const double p = static_cast<double>(tempo.tick);
        // Stopping here relies on the points being in tick order; a point exactly at the tick
        // changes nothing before it.
        if (p >= t)
            break;
        seconds += (p - previousTick) * 60.0 / (ppq * bpm);
        previousTick = p;
        bpm = tempo.bpm;
    }
    return seconds + (t - previousTick) * 60.0 / (ppq * bpm);
}

// Tempo values come from song files unchecked: a zero or non-finite tempo
// gives an infinite or undefined length, which must not become an integer
// by a bare cast.
int64_t roundedMilliseconds(double value)
{
    // NaN must be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    // As a double this constant is 2 to the power 63, one more than int64_t can hold, so equality
    // has to count as too large. Infinity also ends here.
    if (rounded >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (rounded <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

QString codeLabel(char32_t scalar)
{
    // Pads to at least four hex digits and lets longer values run on: 0xA0 becomes U+00A0 and
    // 0x1F600 becomes U+1F600.
    return QStringLiteral("U+") +
           QStringLiteral("%1").arg(static_cast<uint>(scalar), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QList<int64_t> NoteScans::pitches(const QList<NoteEvent> &notes)
{
    return mapped(notes, [](const NoteEvent &n) { return n.pitch; });
}

QList<int64_t> NoteScans::saturatingEndTicks(const QList<NoteEvent> &notes)
{
    return mapped(notes, saturatingEnd);
}

QList<int64_t> NoteScans::noteDurationsInMilliseconds(const QList<NoteEvent> &notes,
                                                      const QList<TempoEvent> &tempos, double ppq)
{
    // Subtracts two times measured from tick 0, so a tempo change inside the note is counted. At
    // 480 ppq without tempo points, a note at tick 480 lasting 480 runs from 0.5 s to 1.0 s and
    // gives 500.
    return mapped(notes, [&](const NoteEvent &n) {
        const double start = secondsAt(n.tick, tempos, ppq);
        const double end = secondsAt(saturatingEnd(n), tempos, ppq);
        return roundedMilliseconds((end - start) * 1000.0);
    });
}

QStringList NoteScans::noteNames(const QList<NoteEvent> &notes)
{
    return mapped(notes, [](const NoteEvent &n) { return n.pitchName(); });
}

QList<std::pair<int64_t, QString>> NoteScans::ticksWithLyrics(const QList<NoteEvent> &notes)
{
    return mapped(notes, [](const NoteEvent &n) { return std::pair(n.tick, n.lyric); });
}

QList<std::pair<int64_t, QString>> NoteScans::ticksWithNoteNames(const QList<NoteEvent> &notes)
{
    return mapped(notes, [](const NoteEvent &n) { return std::pair(n.tick, n.pitchName()); });
}

QList<std::pair<int64_t, QString>> NoteScans::lyricTextsForMessages(const QList<NoteEvent> &notes)
{
    return mapped(notes, [](const NoteEvent &n) {
        const QString trimmed = UnicodeText::trimmedOfWhitespace(n.lyric);
        // The blank test runs on the trimmed lyric, so a lyric of spaces alone shows the note name
        // instead of an empty text in the message.
        return std::pair(n.tick, trimmed.isEmpty() ? n.pitchName()
                                                   : LyricText::revealingInvisibleCharacters(trimmed));
    });
}

QList<ValidationIssue::JumpPlace> NoteScans::jumpPlaces(const QList<NoteEvent> &notes)
{
    return mapped(notes, [](const NoteEvent &n) {
        return ValidationIssue::JumpPlace{n.tick, n.id};
    });
}

QList<QUuid> NoteScans::noteIDs(const QList<NoteEvent> &notes)
{
    return mapped(notes, [](const NoteEvent &n) { return n.id; });
}

QStringList NoteScans::notePlaceLabels(const QList<NoteEvent> &notes, const BarRuler &ruler)
{
    return mapped(notes, [&ruler](const NoteEvent &n) {
        return ruler.positionLabel(n.tick) + QStringLiteral("（") + n.pitchName() +
               QStringLiteral("）");
    });
}

QList<NoteLyricEdit> NoteScans::kanaEditsForPhonemeLyrics(const QList<NoteEvent> &notes)
{
    // Notes without a kana reading are left out, so the result can be shorter than the input; each
    // edit is tied to its note by identifier, not by index.
    QList<NoteLyricEdit> edits;
    for (const NoteEvent &note : notes) {
        if (const std::optional<QString> kana = KanaConversion::kanaFromPhonemes(note.lyric))
            edits.append(NoteLyricEdit{note.id, *kana});
    }
    return edits;
}

QStringList NoteScans::tempoLabels(const QList<TempoEvent> &tempos)
{
    return mapped(tempos, [](const TempoEvent &t) {
        return QStringLiteral("♩=") + ExportPreparation::formatBPM(t.bpm);
    });
}

QStringList NoteScans::signatureLabels(const QList<TimeSignatureEvent> &signatures)
{
    return mapped(signatures, [](const TimeSignatureEvent &s) {
        return QString::number(s.numerator) + QLatin1Char('/') + QString::number(s.denominator);
    });
}

QStringList NoteScans::scalarCodeLabels(const QString &text)
{
    QStringList labels;
    // Works by scalar, so a character outside the basic plane gives one label rather than two for
    // its surrogate pair.
    for (const char32_t c : UnicodeText::scalars(text))
        labels.append(codeLabel(c));
    return labels;
}

QList<int> NoteScans::trackIndexes(const QList<ValidationIssue> &issues)
{
    return mapped(issues, [](const ValidationIssue &i) { return i.trackIndex; });
}

bool NoteScans::containsLyricPlacementNotice(const QList<ImportNotice> &notices)
{
    // Notices are recognised by the key of their kind, not by their wording; an empty list gives
    // false.
    const TextSet &keys = LyricCharacterClasses::lyricPlacementNoticeKeys();
    return std::any_of(notices.begin(), notices.end(),
                       [&keys](const ImportNotice &n) { return keys.contains(n.kind.key); });
}

bool NoteScans::containsSetLyric(const QList<ValidationIssue::Suggestion> &suggestions,
                                 const QString &lyric)
{
    // Comparing with a complete setLyric action means that another kind of action does not match,
    // nor does a setLyric with a different text.
    const SuggestionAction wanted = SuggestionAction::setLyric(lyric);
    return std::any_of(suggestions.begin(), suggestions.end(),
                       [&wanted](const ValidationIssue::Suggestion &s) { return s.action == wanted; });
}

std::optional<qsizetype> NoteScans::firstTooLowNoteIndex(const QList<NoteEvent> &notes)
{
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (notes.at(i).pitch < kLowestSungPitch)
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype>
NoteScans::firstSelectTrackIndex(const QList<ValidationIssue::Suggestion> &suggestions)
{
    for (qsizetype i = 0; i < suggestions.size(); ++i) {
        if (suggestions.at(i).action.kind() == SuggestionAction::Kind::selectTrack)
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> NoteScans::findNote(const QList<NoteEvent> &notes, const QUuid &id)
{
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (notes.at(i).id == id)
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> NoteScans::findNote(const QList<NoteEvent> &notes, const QSet<QUuid> &ids)
{
    // The list order decides which note wins when several identifiers match; the set has no order
    // of its own.
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (ids.contains(notes.at(i).id))
            return i;
    }
    return std::nullopt;
}

QList<ValidationIssue> NoteScans::removingSupersededLimitNotices(const QList<ValidationIssue> &issues,
                                                                 const QSet<int> &tracks)
{
    QList<ValidationIssue> kept;
    for (const ValidationIssue &issue : issues) {
        // An issue without a notice identifier is kept even in the limit category. A whole-song
        // notice goes whatever tracks are given, while others go only when their track is in the
        // set; with an empty set only the whole-song ones are dropped.
        const bool superseded =
            issue.noticeID.has_value() &&
            issue.category == ValidationIssue::Category::beyondExportLimit &&
            (issue.wholeSong || tracks.contains(issue.trackIndex));
        if (!superseded)
            kept.append(issue);
    }
    return kept;
}

QList<ValidationIssue> NoteScans::removingNoticeIssues(const QList<ValidationIssue> &issues,
                                                       const QSet<QUuid> &ids,
                                                       const QSet<int> &tracks)
{
    QList<ValidationIssue> kept;
    for (const ValidationIssue &issue : issues) {
        // The notice and the track must both match, so the same notice stays on tracks outside the
        // set. An empty set of either kind removes nothing.
        const bool removed = issue.noticeID.has_value() && ids.contains(*issue.noticeID) &&
                             tracks.contains(issue.trackIndex);
        if (!removed)
            kept.append(issue);
    }
    return kept;
}

} // namespace orvel

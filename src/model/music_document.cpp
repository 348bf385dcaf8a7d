/*
 * Answers questions about a song without changing it: which tracks are heard, which ones a
 * synthesis sings, where the notes end, and what an excerpt holds. Track choice builds up in
 * layers, from the small tests for notes and voice through audibility to voicedTrackIndices() and
 * singingTrackIndex(), which synthesisTrackIndices() combines and leftOutTrackIndices() then
 * compares with what is audible. The methods that return a document work on a copy.
 */
#include "model/music_document.h"

#include "base/checked_arithmetic.h"
#include "base/unicode_text.h"

#include <algorithm>

namespace orvel {

namespace {

bool hasNotes(const MusicTrack &track)
{
    return !track.notes.isEmpty();
}
bool hasVoice(const MusicTrack &track)
{
    return !track.characterName.isEmpty();
}

// Lets `preferring` and `current` be any number, such as -1: they are tested here before they
// index the list.
bool inRange(const QList<MusicTrack> &tracks, qsizetype index)
{
    return index >= 0 && index < tracks.size();
}

} // namespace

QString MusicDocument::shownTitle(const QString &title)
{
    QString shown = UnicodeText::leadingCharacters(title, kShownTitleCharacters);
    // A shorter result means text was cut, so a title that fits whole gets no ellipsis.
    if (shown.size() < title.size())
        shown += QChar(0x2026);
    return shown;
}

bool MusicDocument::isTrackAudible(const MusicTrack &track) const
{
    if (track.isMuted)
        return false;
    // A muted solo does not silence the rest: with track A soloed and muted and track B plain, B
    // stays audible.
    const bool anyAudibleSolo = std::any_of(
        tracks.cbegin(), tracks.cend(), [](const MusicTrack &t) { return t.isSolo && !t.isMuted; });
    return !anyAudibleSolo || track.isSolo;
}

bool MusicDocument::isTrackAudibleWithNotes(const MusicTrack &track) const
{
    return hasNotes(track) && isTrackAudible(track);
}

QList<qsizetype> MusicDocument::voicedTrackIndices(bool includeMuted) const
{
    QList<qsizetype> indices;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const MusicTrack &track = tracks[i];
        if (hasVoice(track) && hasNotes(track) && (includeMuted || isTrackAudible(track)))
            indices.append(i);
    }
    return indices;
}

// Tries three choices in turn: the first audible track with voice and notes, the preferred track
// if it is audible with notes, then the first audible track with notes. A voice therefore outranks
// the preference, and a muted track is never chosen.
std::optional<qsizetype> MusicDocument::singingTrackIndex(qsizetype preferring) const
{
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (hasVoice(tracks[i]) && isTrackAudibleWithNotes(tracks[i]))
            return i;
    }
    if (inRange(tracks, preferring) && isTrackAudibleWithNotes(tracks[preferring]))
        return preferring;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (isTrackAudibleWithNotes(tracks[i]))
            return i;
    }
    return std::nullopt;
}

QList<qsizetype> MusicDocument::synthesisTrackIndices(bool currentOnly, qsizetype current) const
{
    const bool currentHasNotes = inRange(tracks, current) && hasNotes(tracks[current]);
    if (currentOnly)
        return currentHasNotes ? QList<qsizetype>{current} : QList<qsizetype>{};

    const QList<qsizetype> voiced = voicedTrackIndices(true);
    if (!voiced.isEmpty()) {
        const bool someVoicedAudible = std::any_of(
            voiced.cbegin(), voiced.cend(), [&](qsizetype i) { return isTrackAudible(tracks[i]); });
        const bool audibleUnvoiced =
            std::any_of(tracks.cbegin(), tracks.cend(), [&](const MusicTrack &t) {
                return !hasVoice(t) && isTrackAudibleWithNotes(t);
            });
        // The voiced tracks are all sung, muted ones too, unless every one of them is inaudible
        // while an unvoiced track with notes can be heard. With track 0 voiced but muted and track
        // 1 unvoiced and audible, both with notes, the choice falls through to singingTrackIndex()
        // and gives {1}.
        if (someVoicedAudible || !audibleUnvoiced)
            return voiced;
    }
    if (const auto singing = singingTrackIndex(current))
        return {*singing};
    // No track with notes is audible at this point, so muted ones are accepted, the current track
    // first.
    if (currentHasNotes)
        return {current};
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (hasNotes(tracks[i]))
            return {i};
    }
    return {};
}

QList<qsizetype> MusicDocument::leftOutTrackIndices(bool currentOnly, qsizetype current) const
{
    if (currentOnly)
        return {};
    const QList<qsizetype> sung = synthesisTrackIndices(false, current);
    QList<qsizetype> leftOut;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (isTrackAudibleWithNotes(tracks[i]) && !sung.contains(i))
            leftOut.append(i);
    }
    return leftOut;
}

bool MusicDocument::allNoteTracksMuted() const
{
    bool anyWithNotes = false;
    for (const MusicTrack &track : tracks) {
        if (!hasNotes(track))
            continue;
        anyWithNotes = true;
        if (!track.isMuted)
            return false;
    }
    return anyWithNotes;
}

std::optional<qsizetype> MusicDocument::unmuteCandidateIndex(qsizetype preferring) const
{
    if (!allNoteTracksMuted())
        return std::nullopt;
    if (inRange(tracks, preferring) && hasNotes(tracks[preferring]))
        return preferring;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (hasNotes(tracks[i]))
            return i;
    }
    return std::nullopt;
}

MusicDocument MusicDocument::excerpt(int64_t start, int64_t end) const
{
    MusicDocument result = *this;
    for (MusicTrack &track : result.tracks) {
        if (start >= end) {
            track.notes.clear();
            continue;
        }
        QList<NoteEvent> kept;
        for (const NoteEvent &note : std::as_const(track.notes)) {
            // The start of a note decides: one that begins before `start` is dropped even if it
            // sounds into the range.
            if (note.tick < start || note.tick >= end)
                continue;
            kept.append(note);
            // For an end of 960, a note at 720 with duration 480 would end at 1200 and is cut to
            // 240.
            if (note.endTick() > end)
                kept.last().duration = std::max<int64_t>(saturatingSub(end, note.tick), 1);
        }
        track.notes = std::move(kept);
    }
    return result;
}

MusicDocument MusicDocument::documentWithTrack(qsizetype index) const
{
    MusicDocument result = *this;
    result.tracks = inRange(tracks, index) ? QList<MusicTrack>{tracks[index]} : QList<MusicTrack>{};
    return result;
}

int64_t MusicDocument::noteCount() const
{
    int64_t count = 0;
    for (const MusicTrack &track : tracks)
        count += track.notes.size();
    return count;
}

int64_t MusicDocument::endTick() const
{
    int64_t end = 0;
    for (const MusicTrack &track : tracks) {
        for (const NoteEvent &note : track.notes)
            end = std::max(end, note.endTick());
    }
    return end;
}

TempoTimeline MusicDocument::tempoTimeline() const
{
    return TempoTimeline::make(ppq, tempoMap);
}

double MusicDocument::seconds(int64_t tick, const QList<TempoEvent> &tempoMap,
                              double ticksPerQuarter)
{
    // Filled in directly and not through make(), so the list must come sorted and sanitised.
    TempoTimeline timeline;
    timeline.events = tempoMap;
    timeline.ticksPerQuarter = ticksPerQuarter;
    return timeline.seconds(tick);
}

BarRuler MusicDocument::barRuler() const
{
    return BarRuler(ppq, timeSignatures);
}

int64_t MusicDocument::ticksPerBar() const
{
    // The signature with the earliest tick governs the first bar; the stored
    // order is not trusted (files keep their own order).
    return barRuler().firstBarTicks();
}

} // namespace orvel

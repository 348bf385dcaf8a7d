#include "editor/canvas/canvas_edit_spans.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace orvel {

namespace {

bool editSpansLyricIsBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

bool editSpansHasLyric(const NoteList &notes)
{
    return std::any_of(notes.cbegin(), notes.cend(),
                       [](const NoteEvent &note) { return !editSpansLyricIsBlank(note.lyric); });
}

bool editSpansHasSlur(const NoteList &notes)
{
    return std::any_of(notes.cbegin(), notes.cend(), [](const NoteEvent &note) { return note.slurToNext; });
}

// Two places hold the same note: the very same storage, else equal values.
bool editSpansSameNote(const NoteEvent &a, const NoteEvent &b)
{
    return &a == &b || a == b;
}

// Appends the notes between the head and the tail the two versions of a
// track have in common, as they were and as they are. False when that
// takes `out` past `limit`.
bool editSpansChangedNotes(const NoteList &before, const NoteList &after, qsizetype limit, QList<NoteEvent> &out)
{
    if (before.isSharedWith(after))
        return true;
    const qsizetype common = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < common && editSpansSameNote(before.at(head), after.at(head)))
        ++head;
    qsizetype tail = 0;
    while (tail < common - head
           && editSpansSameNote(before.at(before.size() - 1 - tail), after.at(after.size() - 1 - tail)))
        ++tail;
    const qsizetype gone = before.size() - head - tail;
    const qsizetype come = after.size() - head - tail;
    if (out.size() + gone + come > limit)
        return false;
    for (qsizetype i = head; i < before.size() - tail; ++i)
        out.append(before.at(i));
    for (qsizetype i = head; i < after.size() - tail; ++i)
        out.append(after.at(i));
    return true;
}

// The colour a track's notes are drawn in: the one given with the notes,
// else the track's own.
QString editSpansDrawnColor(const CanvasDrawnNotes &drawn, qsizetype track)
{
    if (track < drawn.trackColors.size())
        return drawn.trackColors.at(track);
    const MusicTrack &t = drawn.song.tracks.at(track);
    return t.characterName + QLatin1Char('/') + t.colorHex;
}

// The current track is drawn muted or not; another one only while it sounds.
bool editSpansTrackLooksAlike(const CanvasDrawnNotes &before, const CanvasDrawnNotes &after, qsizetype track,
                              bool current)
{
    const MusicTrack &a = before.song.tracks.at(track);
    const MusicTrack &b = after.song.tracks.at(track);
    return a.id == b.id && (current || a.isMuted == b.isMuted)
           && editSpansDrawnColor(before, track) == editSpansDrawnColor(after, track);
}

// The notes that one of the ids names, as they stand in `notes`.
void editSpansNotesNamed(const NoteList &notes, const QSet<QUuid> &ids, QList<NoteEvent> &out)
{
    if (ids.isEmpty())
        return;
    for (const NoteEvent &note : notes) {
        if (ids.contains(note.id))
            out.append(note);
    }
}

// The ids in one set and not in the other; false past `limit`.
bool editSpansSelectionChange(const QSet<QUuid> &before, const QSet<QUuid> &after, qsizetype limit,
                              QSet<QUuid> &out)
{
    if (before == after)
        return true;
    // Select all, or its undoing: past the limit without a look.
    if (std::abs(before.size() - after.size()) > limit)
        return false;
    for (const QSet<QUuid> *one : {&before, &after}) {
        const QSet<QUuid> &other = one == &before ? after : before;
        for (const QUuid &id : *one) {
            if (!other.contains(id)) {
                out.insert(id);
                if (out.size() > limit)
                    return false;
            }
        }
    }
    return true;
}

bool editSpansIssueChange(const QHash<QUuid, NoteIssue> &before, const QHash<QUuid, NoteIssue> &after,
                          qsizetype limit, QSet<QUuid> &out)
{
    if (before == after)
        return true;
    if (std::abs(before.size() - after.size()) > limit)
        return false;
    for (const QHash<QUuid, NoteIssue> *one : {&before, &after}) {
        const QHash<QUuid, NoteIssue> &other = one == &before ? after : before;
        for (auto it = one->cbegin(); it != one->cend(); ++it) {
            const auto found = other.constFind(it.key());
            if (found == other.cend() || *found != it.value()) {
                out.insert(it.key());
                if (out.size() > limit)
                    return false;
            }
        }
    }
    return true;
}

// The stretch whose slur arcs the notes changed in [lo, hi] (their starts)
// may have moved. An arc runs from a note's end to the start of the note
// after it, so the arcs that can change start at the notes from the last
// one before lo up to hi, and end at the notes from lo up to the first one
// after hi.
std::pair<int64_t, int64_t> editSpansSlurStretch(const NoteList &notes, int64_t lo, int64_t hi)
{
    int64_t previous = lo;
    int64_t next = hi;
    for (const NoteEvent &note : notes) {
        if (note.tick < lo && (previous == lo || note.tick > previous))
            previous = note.tick;
        if (note.tick > hi && (next == hi || note.tick < next))
            next = note.tick;
    }
    int64_t from = std::numeric_limits<int64_t>::max();
    int64_t to = std::numeric_limits<int64_t>::min();
    for (const NoteEvent &note : notes) {
        if (note.tick >= previous && note.tick <= hi) {
            from = std::min(from, note.endTick());
            to = std::max(to, note.endTick());
        }
        if (note.tick >= lo && note.tick <= next) {
            from = std::min(from, note.tick);
            to = std::max(to, note.tick);
        }
    }
    if (from > to)
        return {lo, hi};
    return {from, to};
}

} // namespace

CanvasEditSpans CanvasEditSpans::between(const CanvasDrawnNotes &before, const CanvasDrawnNotes &after,
                                         qsizetype limit)
{
    CanvasEditSpans spans;
    const MusicDocument &was = before.song;
    const MusicDocument &is = after.song;
    const auto whole = [&spans] {
        spans.whole = true;
        spans.notes.clear();
        spans.tickSpans.clear();
        return spans;
    };
    if (before.currentTrack != after.currentTrack || was.ppq != is.ppq || was.tempoMap != is.tempoMap
        || was.timeSignatures != is.timeSignatures || was.keySignatures != is.keySignatures
        || was.tracks.size() != is.tracks.size())
        return whole();

    const qsizetype current = after.currentTrack;
    for (qsizetype t = 0; t < is.tracks.size(); ++t) {
        const MusicTrack &old = was.tracks.at(t);
        const MusicTrack &now = is.tracks.at(t);
        if (!editSpansTrackLooksAlike(before, after, t, t == current))
            return whole();
        if (old.notes.isSharedWith(now.notes))
            continue;
        // A muted track other than the current one is not drawn.
        if (t != current && now.isMuted)
            continue;
        const qsizetype first = spans.notes.size();
        if (!editSpansChangedNotes(old.notes, now.notes, limit, spans.notes))
            return whole();
        if (t != current || first == spans.notes.size())
            continue;
        // An empty lyric is marked only on a track that has some lyric.
        if (editSpansHasLyric(old.notes) != editSpansHasLyric(now.notes))
            return whole();
        if (editSpansHasSlur(old.notes) || editSpansHasSlur(now.notes)) {
            int64_t lo = std::numeric_limits<int64_t>::max();
            int64_t hi = std::numeric_limits<int64_t>::min();
            for (qsizetype i = first; i < spans.notes.size(); ++i) {
                lo = std::min(lo, spans.notes.at(i).tick);
                hi = std::max(hi, spans.notes.at(i).tick);
            }
            spans.tickSpans.append(editSpansSlurStretch(old.notes, lo, hi));
            spans.tickSpans.append(editSpansSlurStretch(now.notes, lo, hi));
        }
    }

    // A new selection or check changes the look of the notes it names on
    // the current track only.
    QSet<QUuid> restyled;
    if (!editSpansSelectionChange(before.selection, after.selection, limit, restyled)
        || !editSpansIssueChange(before.issues, after.issues, limit, restyled))
        return whole();
    if (current >= 0 && current < is.tracks.size() && !restyled.isEmpty()) {
        editSpansNotesNamed(was.tracks.at(current).notes, restyled, spans.notes);
        editSpansNotesNamed(is.tracks.at(current).notes, restyled, spans.notes);
        if (spans.notes.size() > limit)
            return whole();
    }
    return spans;
}

} // namespace orvel

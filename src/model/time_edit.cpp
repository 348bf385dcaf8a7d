/*
 * Applies one inserted or deleted stretch of ticks to a whole song in place. The two factories are
 * the public way to build an edit from numbers, so every edit has a start of at least 0 and a
 * length of at least 1. apply() picks the path by kind; both treat notes track by track, then the
 * three event lists, then the import notices. Sums and differences saturate before clampTick
 * bounds them, so extreme ticks can't overflow.
 */
#include "model/time_edit.h"

#include "base/checked_arithmetic.h"
#include "model/music_document.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"

#include <algorithm>

namespace orvel {

namespace {

template <typename Event> void insertIntoEvents(QList<Event> &events, int64_t at, int64_t length)
{
    for (Event &event : events) {
        // Events at tick 0 stay even when time is inserted at 0, although notes there move.
        if (event.tick > 0 && event.tick >= at)
            event.tick = clampTick(saturatingAdd(event.tick, length));
    }
}

template <typename Event>
void deleteFromEvents(QList<Event> &events, int64_t at, int64_t end, int64_t length,
                      const Event &opening)
{
    QList<Event> kept;
    kept.reserve(events.size());
    for (Event event : events) {
        // Tick 0 is tested first, so an opening event survives a deletion that starts at 0.
        if (event.tick == 0 || event.tick < at) {
            kept.append(event);
        } else if (event.tick >= end) {
            event.tick = clampTick(saturatingSub(event.tick, length));
            kept.append(event);
        }
    }
    // Checked after the shift, so an event moved onto tick 0 counts as the opening: deleting 480
    // ticks at 0 brings an event from 480 to 0, and nothing is prepended.
    const bool opensTheSong =
        std::any_of(kept.cbegin(), kept.cend(), [](const Event &event) { return event.tick == 0; });
    if (!opensTheSong)
        kept.prepend(opening);
    events = std::move(kept);
}

} // namespace

std::optional<TimeEdit> TimeEdit::insertion(int64_t at, int64_t length)
{
    if (length < 1)
        return std::nullopt;
    return TimeEdit(Kind::insert, std::max<int64_t>(at, 0), length);
}

std::optional<TimeEdit> TimeEdit::deletion(int64_t at, int64_t length)
{
    if (length < 1 || at < 0)
        return std::nullopt;
    return TimeEdit(Kind::remove, at, length);
}

int64_t TimeEdit::end() const
{
    return saturatingAdd(m_at, m_length);
}

void TimeEdit::apply(MusicDocument &song) const
{
    if (m_kind == Kind::insert)
        insertInto(song);
    else
        deleteFrom(song);
}

// With at 480 and length 960, inserting takes 480 to 1440; deleting takes 1000 to 480 and 1500 to
// 540. Positions before the stretch come back unchanged, without clamping.
int64_t TimeEdit::movedPosition(int64_t tick) const
{
    if (tick < m_at)
        return tick;
    if (m_kind == Kind::insert)
        return clampTick(saturatingAdd(tick, m_length));
    if (tick < end())
        return m_at;
    return clampTick(saturatingSub(tick, m_length));
}

void TimeEdit::insertInto(MusicDocument &song) const
{
    for (MusicTrack &track : song.tracks) {
        // Only detach a track's notes when one of them actually moves.
        const NoteList &notes = std::as_const(track.notes);
        if (std::none_of(notes.cbegin(), notes.cend(),
                         [this](const NoteEvent &n) { return n.tick >= m_at; }))
            continue;
        for (NoteEvent &note : track.notes) {
            if (note.tick >= m_at)
                note.tick = clampTick(saturatingAdd(note.tick, m_length));
        }
    }
    insertIntoEvents(song.tempoMap, m_at, m_length);
    insertIntoEvents(song.timeSignatures, m_at, m_length);
    insertIntoEvents(song.keySignatures, m_at, m_length);
    shiftImportNoticePlaces(song, m_at, m_length);
}

void TimeEdit::deleteFrom(MusicDocument &song) const
{
    const int64_t stop = end();
    for (MusicTrack &track : song.tracks) {
        // Reading through a const reference avoids detaching the shared list; a track whose notes
        // all end by m_at is left as it is.
        const NoteList &notes = std::as_const(track.notes);
        if (std::none_of(notes.cbegin(), notes.cend(),
                         [&](const NoteEvent &n) { return n.endTick() > m_at; }))
            continue;
        QList<NoteEvent> kept;
        kept.reserve(notes.size());
        for (NoteEvent note : notes) {
            // With at 480 and length 960, a note at 1440 moves to 480, while one at 240 lasting
            // 480 is cut to 240.
            if (note.tick >= stop) {
                note.tick = clampTick(saturatingSub(note.tick, m_length));
            } else if (note.tick >= m_at) {
                continue; // starts inside the stretch: gone with it
            } else if (note.endTick() > m_at) {
                // Sounds into the stretch: what lay inside it is lost.
                note.duration = std::max<int64_t>(1, m_at - note.tick);
            }
            kept.append(note);
        }
        // Replaced only after the loop, because notes still refers to this list.
        track.notes = std::move(kept);
    }
    deleteFromEvents(song.tempoMap, m_at, stop, m_length, TempoEvent{0, 120.0});
    deleteFromEvents(song.timeSignatures, m_at, stop, m_length, TimeSignatureEvent{0, 4, 4});
    deleteFromEvents(song.keySignatures, m_at, stop, m_length, KeySignatureEvent{0, 0});

    // Places inside the stretch point at music that is gone: they move to
    // where it was, like a loop bound; later places move back with the notes.
    for (ImportNotice &notice : song.importNotices) {
        for (ImportNotice::Place &place : notice.places) {
            if (place.tick >= m_at && place.tick < stop)
                place.tick = m_at;
        }
    }
    // Must follow the loop above. Shifted first, a place at 1500 would land on 540, inside the
    // stretch 480 to 1440, and then be pulled to 480 by mistake.
    shiftImportNoticePlaces(song, stop, -m_length);
}

} // namespace orvel

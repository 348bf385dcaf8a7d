#pragma once
// How far the song has moved away from what the last synthesis sang: which
// notes changed or went, and which stretches of time they cover. Pure
// functions of the snapshot and the song, each one pass over the notes.
#include "editor/notes/note_fingerprint.h"
#include "model/music_document.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <functional>

namespace orvel {

// The notes of the unmuted tracks in track and note order (solo is not
// considered); empty when no unmuted track has notes.
QList<NoteFingerprint> synthesisSnapshot(const MusicDocument &document);

// Notes of unmuted tracks that are new or differ in tick, duration, pitch or
// lyric. Empty for an empty snapshot.
QSet<QUuid> notesChangedSince(const QList<NoteFingerprint> &snapshot, const MusicDocument &document);

// Snapshot notes no track holds any more (muted tracks included), in snapshot order.
QList<NoteFingerprint> notesRemovedSince(const QList<NoteFingerprint> &snapshot,
                                         const MusicDocument &document);

struct TimeRange
{
    double start = 0.0;
    double end = 0.0;
    friend bool operator==(const TimeRange &, const TimeRange &) = default;
};

// The spans of changed notes, then of removed notes (those whose span is not
// empty), sorted by start with equal starts in that order; not merged.
QList<TimeRange> changedTimeRangesSince(const QList<NoteFingerprint> &snapshot,
                                        const MusicDocument &document,
                                        const std::function<double(int64_t)> &secondsAtTick);

} // namespace orvel

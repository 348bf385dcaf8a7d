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

// Every function below takes the tracks a take sang (`sungTracks`, by
// identifier): the snapshot holds their notes and is compared with their
// notes only, muted or not, so a change to any other track (a note, a mute,
// a voice) leaves the take as current as it was. With no sung tracks named,
// the unmuted tracks stand in for them, and a muted track's notes still
// count as held.

// Whether a track's notes are looked at: a sung track's, or any track's
// when none is named.
bool comparesTrack(const MusicTrack &track, const QList<QUuid> &sungTracks);
// Whether a new or differing note of the track counts as changed: a sung
// track's, or an unmuted track's when none is named.
bool countsChangesOf(const MusicTrack &track, const QList<QUuid> &sungTracks);

// The notes of the sung tracks (of the unmuted tracks when none is named;
// solo is not considered) in track and note order; empty when they have no
// notes.
QList<NoteFingerprint> synthesisSnapshot(const MusicDocument &document,
                                         const QList<QUuid> &sungTracks = {});

// Notes of the sung tracks that are new or differ in tick, duration, pitch
// or lyric. Empty for an empty snapshot.
QSet<QUuid> notesChangedSince(const QList<NoteFingerprint> &snapshot, const MusicDocument &document,
                              const QList<QUuid> &sungTracks = {});

// Snapshot notes the sung tracks hold no more (with none named: that no
// track holds, muted tracks included), in snapshot order.
QList<NoteFingerprint> notesRemovedSince(const QList<NoteFingerprint> &snapshot,
                                         const MusicDocument &document,
                                         const QList<QUuid> &sungTracks = {});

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
                                        const std::function<double(int64_t)> &secondsAtTick,
                                        const QList<QUuid> &sungTracks = {});

} // namespace orvel

#pragma once

#include "editor/live_check/note_issue.h"
#include "model/music_document.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <cstdint>

namespace orvel {

// What the canvas drew its notes from: the song, the track being edited,
// the selection and the issue marks.
struct CanvasDrawnNotes {
    MusicDocument song;
    qsizetype currentTrack = -1;
    QSet<QUuid> selection;
    QHash<QUuid, NoteIssue> issues;
    // Each track's colour as its notes are drawn (a voice's colour stands
    // for the track's own); none: the tracks' own colours and voices.
    QStringList trackColors;
};

// Where an edit changed what the canvas draws of the notes, so that a note
// edit, a selection or a new check repaints the stretches of time it
// touched rather than the whole canvas. The versions of the song share the
// storage of what they did not change, so the notes an edit left alone are
// passed by without a compare.
//
// `whole` when anything else the notes are drawn from changed (the
// resolution, the tempos or signatures, the tracks, their colours or mute,
// the current track, whether it has any lyric), or when more notes changed
// than `limit`. Otherwise `notes` holds every changed note, as it was and as
// it is, on a track the canvas draws; the view adds what a note's lyric and
// marks reach. `tickSpans` are the stretches, [from, to] in ticks, where the
// slur arcs of the current track may have changed: an arc runs from a note's
// end to the next note's start, so a note moved, added or removed changes
// the arcs around it up to its neighbours.
struct CanvasEditSpans {
    static constexpr qsizetype kDefaultLimit = 256;

    bool whole = false;
    QList<NoteEvent> notes;
    QList<std::pair<int64_t, int64_t>> tickSpans;

    bool isEmpty() const { return !whole && notes.isEmpty() && tickSpans.isEmpty(); }

    static CanvasEditSpans between(const CanvasDrawnNotes &before, const CanvasDrawnNotes &after,
                                   qsizetype limit = kDefaultLimit);
};

} // namespace orvel

#pragma once

#include "editor/piano_roll_view_model.h"
#include "editor/synthesis_results/synthesis_changes.h"
#include "model/note_list.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <optional>

namespace orvel {

// What the canvas looks up in the song on every drawing pass, kept from one
// song revision to the next so that a pass costs what is visible, not what
// the song holds: each track's notes in tick order, the farthest note end up
// to each note, whether a track has any lyric, and the time ranges changed
// since the synthesis. Everything is rebuilt lazily after the model writes
// the song (or, for the changed ranges, the synthesis snapshot), and a
// track's lookups only when its notes changed: an edit of one note costs
// one track, not the song. The index listens to the model itself. Main
// thread only.
class CanvasSongIndex : public QObject
{
    Q_OBJECT

public:
    explicit CanvasSongIndex(PianoRollViewModel &model, QObject *parent = nullptr);
    ~CanvasSongIndex() override;

    struct Range
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        friend bool operator==(const Range &, const Range &) = default;
    };

    // The notes of the track in tick order: the track's own list when it is
    // in order (the editing model keeps it so), else a sorted copy made once
    // per song revision, so that a track out of order still shows every note.
    // Empty for an index that names no track.
    const NoteList &notesInTickOrder(qsizetype trackIndex);

    // The notes, as indices into notesInTickOrder(), that may meet the tick
    // range [fromTick, toTick]: from the first note that ends after fromTick
    // (however long ago it started) to the last that starts at or before toTick.
    Range notesReaching(qsizetype trackIndex, int64_t fromTick, int64_t toTick);

    // Where the note at `index` of notesInTickOrder() stands in the track's
    // own list: the order in which notes are picked (of overlapping notes
    // the later one), and so the order their shapes are stacked in.
    qsizetype storedIndex(qsizetype trackIndex, qsizetype index);

    // The index (into notesInTickOrder()) of the first note with
    // tick <= t < tick + duration, if any.
    std::optional<qsizetype> noteCovering(qsizetype trackIndex, int64_t tick);

    // Whether some note of the track has a lyric that is not blank.
    bool hasLyric(qsizetype trackIndex);

    // The model's changedTimeRangesSinceSynthesis(), kept until the song or
    // the synthesis snapshot is written again.
    const QList<TimeRange> &changedTimeRanges();

    // Raised whenever the cached song lookups were dropped.
    uint64_t revision() const { return m_revision; }
    void invalidate();

private:
    struct TrackEntry
    {
        bool built = false;         // until then, what it held for the notes before
        NoteList source;            // the track's notes the entry was built from
        NoteList notes;             // in tick order
        QList<qsizetype> stored;    // stored[i] = place of notes[i] in source; empty when alike
        QList<int64_t> reach;       // reach[i] = largest note end among notes 0...i
        std::optional<bool> hasLyric;
    };

    TrackEntry *entry(qsizetype trackIndex);
    static bool shiftInOrder(TrackEntry &e, const NoteList &notes,
                             const QList<PianoRollViewModel::NoteShift> &shifts);
    static bool rebuildInOrder(TrackEntry &e, const NoteList &notes);
    static void buildSorted(TrackEntry &e, const NoteList &notes);

    QPointer<PianoRollViewModel> m_model;
    QList<TrackEntry> m_tracks;
    bool m_tracksValid = false;
    std::optional<QList<TimeRange>> m_changedRanges;
    uint64_t m_revision = 0;
};

} // namespace orvel

#pragma once

#include "model/note_list.h"

#include <QList>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvel {

// A lane's notes prepared for drawing: what the lane draws of each note
// (start, length, pitch), ordered by start tick (equal ticks keep the
// track's order), the pitch range, and for every position the latest end
// among the notes up to it. With those a paint finds the notes that can
// reach its window by binary search, so its cost follows what is visible,
// not the length of the track.
//
// Kept per track and followed as the track is edited: a list that shares
// its storage with the one this was made from is the same list, and an
// edit that moves a few notes of a track moves just their places here.
class TrackLaneNotes
{
public:
    struct Note
    {
        int64_t tick = 0;
        int64_t duration = 0;
        int64_t pitch = 0;
        qsizetype index = 0; // the note's place in the track
        int64_t endTick() const;
        friend bool operator==(const Note &, const Note &) = default;
    };

    // Where a patch changed the drawing: the ticks whose notes or connecting
    // lines may look different, or the whole lane when the pitch rows moved.
    struct Change
    {
        bool whole = false;
        bool any = false;
        int64_t fromTick = 0;
        int64_t toTick = 0;
    };

    // Notes that move past this many in one edit are prepared anew.
    static constexpr qsizetype kPatchLimit = 64;

    TrackLaneNotes() = default;
    explicit TrackLaneNotes(const NoteList &notes);

    // Whether `notes` are the notes this was made from: the same storage,
    // found without comparing a note. Equal notes stored apart are not.
    bool isBuiltFrom(const NoteList &notes) const { return m_source.isSharedWith(notes); }

    // Follows `notes`, an edit of the notes this was made from that kept
    // their count, and tells what it changed; none, with nothing changed,
    // when more than kPatchLimit notes moved or the count changed: then the
    // notes are prepared anew. Only the chunks the two lists do not share
    // are compared.
    std::optional<Change> patch(const NoteList &notes);

    const QList<Note> &sorted() const { return m_sorted; }
    bool isEmpty() const { return m_sorted.isEmpty(); }
    int64_t lowestPitch() const { return m_lowest; }
    int64_t highestPitch() const { return m_highest; }

    // First position whose note, or an earlier one, ends at or after `tick`.
    qsizetype firstReaching(int64_t tick) const;
    // First position whose note starts at or after `tick`.
    qsizetype firstStartingFrom(int64_t tick) const;
    // First position whose note starts after `tick`.
    qsizetype firstStartingAfter(int64_t tick) const;

private:
    // The position of the note at `index` in the track, starting at `tick`.
    qsizetype positionOf(int64_t tick, qsizetype index) const;
    // Moves the note at `position` to its place by tick, returns that place.
    qsizetype settle(qsizetype position);
    // The ticks the note at `position` and its connecting lines cover.
    void widen(Change &change, qsizetype position) const;
    void refreshLatestEnd(qsizetype from, qsizetype through);
    void refreshPitchRange();

    NoteList m_source;
    QList<Note> m_sorted;
    std::vector<int64_t> m_latestEnd;
    int64_t m_lowest = 0;
    int64_t m_highest = 0;
};

} // namespace orvel

Q_DECLARE_TYPEINFO(orvel::TrackLaneNotes::Note, Q_PRIMITIVE_TYPE);

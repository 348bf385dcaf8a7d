#include "editor/canvas/canvas_song_index.h"

#include "editor/canvas/canvas_note_search.h"
#include "editor/piano_roll_view_model.h"

#include <algorithm>
#include <numeric>

namespace orvel {

namespace {

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

const NoteList &emptyNotes()
{
    static const NoteList none;
    return none;
}

} // namespace

CanvasSongIndex::CanvasSongIndex(PianoRollViewModel &model, QObject *parent)
    : QObject(parent), m_model(&model)
{
    using Property = PianoRollViewModel::Property;
    connect(&model, &PianoRollViewModel::propertyChanged, this, [this](Property property) {
        if (property == Property::document)
            invalidate();
        else if (property == Property::synthSnapshot || property == Property::synthSnapshotTracks)
            m_changedRanges.reset();
    });
}

CanvasSongIndex::~CanvasSongIndex() = default;

void CanvasSongIndex::invalidate()
{
    // The entries stay until the next look-up, which keeps those of tracks
    // whose notes are still the very same.
    m_tracksValid = false;
    m_changedRanges.reset();
    ++m_revision;
}

CanvasSongIndex::TrackEntry *CanvasSongIndex::entry(qsizetype trackIndex)
{
    if (!m_model)
        return nullptr;
    const QList<MusicTrack> &tracks = m_model->document().tracks;
    if (!m_tracksValid) {
        // An entry whose notes changed is built again, from what it held when
        // the track was in order: then only the chunks an edit replaced are
        // walked again.
        QList<TrackEntry> kept(tracks.size());
        for (qsizetype t = 0; t < std::min(tracks.size(), m_tracks.size()); ++t) {
            TrackEntry &previous = m_tracks[t];
            if (!previous.built)
                continue;
            if (!previous.source.isSharedWith(tracks.at(t).notes)) {
                if (!previous.stored.isEmpty())
                    continue;
                previous.built = false;
                previous.hasLyric.reset();
            }
            kept[t] = std::move(previous);
        }
        m_tracks = std::move(kept);
        m_tracksValid = true;
    }
    if (trackIndex < 0 || trackIndex >= tracks.size() || trackIndex >= m_tracks.size())
        return nullptr;
    TrackEntry &e = m_tracks[trackIndex];
    if (e.built)
        return &e;
    const NoteList &notes = tracks[trackIndex].notes;
    if (!shiftInOrder(e, notes, m_model->lastNoteShifts()) && !rebuildInOrder(e, notes))
        buildSorted(e, notes);
    e.source = notes;
    e.built = true;
    return &e;
}

// A drag of every note of a track moves each by one offset, so the notes
// keep their order and every running farthest end moves by that offset too:
// the entry of the notes before (or after, for an undo) serves with it
// added, without a walk through the notes. False when the entry is not of
// one of the two lists or not in tick order.
bool CanvasSongIndex::shiftInOrder(TrackEntry &e, const NoteList &notes,
                                   const QList<PianoRollViewModel::NoteShift> &shifts)
{
    if (!e.stored.isEmpty() || e.reach.size() != notes.size() || notes.isEmpty())
        return false;
    for (const PianoRollViewModel::NoteShift &shift : shifts) {
        int64_t ticks = 0;
        if (shift.from.isSharedWith(e.source) && shift.to.isSharedWith(notes))
            ticks = shift.ticks;
        else if (shift.to.isSharedWith(e.source) && shift.from.isSharedWith(notes))
            ticks = -shift.ticks;
        else
            continue;
        for (int64_t &farthest : e.reach)
            farthest += ticks;
        e.notes = notes;
        e.stored.clear();
        return true;
    }
    return false;
}

// The entry of a track in tick order, from the entry of that track as it
// was (in order too, or empty): the running farthest end is kept up to the
// first chunk the edit replaced, and after it for every chunk that is still
// the one it was and starts from the same farthest end. False, with the entry
// left for a full build, when the notes are not in tick order.
bool CanvasSongIndex::rebuildInOrder(TrackEntry &e, const NoteList &notes)
{
    const NoteList &before = e.source;
    const QList<int64_t> &reachBefore = e.reach;
    QList<int64_t> reach = e.reach;
    reach.resize(notes.size());
    int64_t farthest = kInt64Min;
    for (qsizetype c = 0; c < notes.chunkCount(); ++c) {
        const QList<NoteEvent> &chunk = notes.chunk(c);
        const qsizetype first = c << NoteList::chunkShift;
        // The first note of a chunk against the last of the one before.
        if (first > 0 && chunk.constFirst().tick < notes.at(first - 1).tick)
            return false;
        const bool same = c < before.chunkCount() && chunk.isSharedWith(before.chunk(c))
                          && (first == 0 || reachBefore.at(first - 1) == farthest);
        if (same) {
            farthest = reachBefore.at(first + chunk.size() - 1);
            continue;
        }
        for (qsizetype k = 0; k < chunk.size(); ++k) {
            if (k > 0 && chunk.at(k).tick < chunk.at(k - 1).tick)
                return false;
            farthest = std::max(farthest, chunk.at(k).endTick());
            reach[first + k] = farthest;
        }
    }
    e.notes = notes; // shares the chunks
    e.stored.clear();
    e.reach = std::move(reach);
    return true;
}

void CanvasSongIndex::buildSorted(TrackEntry &e, const NoteList &notes)
{
    QList<qsizetype> order(notes.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&notes](qsizetype a, qsizetype b) { return notes.at(a).tick < notes.at(b).tick; });
    QList<NoteEvent> sorted;
    sorted.reserve(notes.size());
    for (const qsizetype place : order)
        sorted.append(notes.at(place));
    e.notes = NoteList(sorted);
    e.stored = std::move(order);
    e.reach.resize(e.notes.size());
    int64_t farthest = kInt64Min;
    for (qsizetype i = 0; i < e.notes.size(); ++i) {
        farthest = std::max(farthest, e.notes.at(i).endTick());
        e.reach[i] = farthest;
    }
}

const NoteList &CanvasSongIndex::notesInTickOrder(qsizetype trackIndex)
{
    const TrackEntry *e = entry(trackIndex);
    return e ? e->notes : emptyNotes();
}

CanvasSongIndex::Range CanvasSongIndex::notesReaching(qsizetype trackIndex, int64_t fromTick, int64_t toTick)
{
    const TrackEntry *e = entry(trackIndex);
    if (!e)
        return {};
    const auto first = std::upper_bound(e->reach.cbegin(), e->reach.cend(), fromTick);
    const qsizetype begin = first - e->reach.cbegin();
    const qsizetype end = firstNoteIndexAfterTick(e->notes, toTick);
    return {begin, std::max(begin, end)};
}

qsizetype CanvasSongIndex::storedIndex(qsizetype trackIndex, qsizetype index)
{
    const TrackEntry *e = entry(trackIndex);
    if (!e || e->stored.isEmpty() || index < 0 || index >= e->stored.size())
        return index;
    return e->stored.at(index);
}

std::optional<qsizetype> CanvasSongIndex::noteCovering(qsizetype trackIndex, int64_t tick)
{
    const TrackEntry *e = entry(trackIndex);
    if (!e)
        return std::nullopt;
    // The first note whose running farthest end passes `tick` is the first
    // note that ends after it; it covers the tick unless it starts later.
    const auto first = std::upper_bound(e->reach.cbegin(), e->reach.cend(), tick);
    const qsizetype index = first - e->reach.cbegin();
    if (index >= e->notes.size() || e->notes.at(index).tick > tick)
        return std::nullopt;
    return index;
}

bool CanvasSongIndex::hasLyric(qsizetype trackIndex)
{
    TrackEntry *e = entry(trackIndex);
    if (!e)
        return false;
    if (!e->hasLyric) {
        e->hasLyric = std::any_of(e->notes.cbegin(), e->notes.cend(),
                                  [](const NoteEvent &note) { return !isBlank(note.lyric); });
    }
    return *e->hasLyric;
}

const QList<TimeRange> &CanvasSongIndex::changedTimeRanges()
{
    if (!m_changedRanges)
        m_changedRanges = m_model ? m_model->changedTimeRangesSinceSynthesis() : QList<TimeRange>{};
    return *m_changedRanges;
}

} // namespace orvel

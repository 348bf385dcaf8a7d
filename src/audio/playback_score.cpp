/*
 * Turns a song's notes into one time-ordered list of note-on and note-off events. build() times
 * each track on its own through timedTrack(), or takes the track over from an earlier score, then
 * merges the tracks and puts simultaneous note-ons first. Each track keeps its note list, which is
 * what later lets build() reuse it and isOf() match the score to a song.
 */
#include "audio/playback_score.h"

#include "audio/playback_plan.h"
#include "audio/playing_order.h"
#include "base/checked_arithmetic.h"
#include "model/music_document.h"

#include <algorithm>
#include <utility>

namespace orvel {
namespace {

using Entry = PlaybackScore::Entry;
using Entries = std::vector<Entry>;

bool earlier(const Entry &a, const Entry &b)
{
    return a.event.time < b.event.time;
}

PlaybackScore::Track timedTrack(const NoteList &notes, int slot, const PlaybackTempoMap &tempo)
{
    PlaybackScore::Track track;
    track.notes = notes;
    auto entries = std::make_shared<Entries>();
    entries->reserve(static_cast<size_t>(notes.size()) * 2);
    for (const NoteEvent &note : notes) {
        track.endTick = std::max(track.endTick, note.endTick());
        const double on = tempo.seconds(note.tick);
        // A duration of zero or less counts as one tick, so the end lies after the start.
        const int64_t noteEnd = saturatingAdd(note.tick, std::max<int64_t>(note.duration, 1));
        const double off = tempo.seconds(noteEnd);
        const auto pitch = static_cast<uint8_t>(std::clamp<int64_t>(note.pitch, 0, 127));
        // Velocity starts at 1 because MIDI reads a note-on with velocity 0 as a note-off.
        const auto velocity = static_cast<uint8_t>(std::clamp<int64_t>(note.velocity, 1, 127));
        entries->push_back({{on, slot, pitch, velocity, true}, note.tick});
        entries->push_back(
            {{on + std::max(PlaybackPlan::kGateFraction * (off - on), PlaybackPlan::kShortestNote),
              slot, pitch, 0, false},
             note.tick});
    }
    // A note's off can fall after the next note's on, and merged() needs each track in time order.
    std::stable_sort(entries->begin(), entries->end(), earlier);
    track.entries = std::move(entries);
    return track;
}

// The tracks [first, last) merged by time; at equal times the lower track
// comes first, as a stable sort of the tracks' events one after another
// would put them.
Entries merged(const std::vector<PlaybackScore::Track> &tracks, size_t first, size_t last)
{
    if (last - first == 1)
        return *tracks[first].entries;
    if (last == first)
        return {};
    // Merging by halves copies an event about log2(tracks) times instead of once per track.
    const size_t middle = first + (last - first) / 2;
    const Entries low = merged(tracks, first, middle);
    const Entries high = merged(tracks, middle, last);
    Entries out;
    out.reserve(low.size() + high.size());
    // std::merge takes from the first range on ties, so `low` must come first to keep the track
    // order.
    std::merge(low.cbegin(), low.cend(), high.cbegin(), high.cend(), std::back_inserter(out),
               earlier);
    return out;
}

} // namespace

PlaybackScore PlaybackScore::build(const MusicDocument &song, const PlaybackScore *reuse)
{
    PlaybackScore score;
    score.tempoEvents = song.tempoMap;
    score.ppq = song.ppq;
    score.tempo = PlaybackTempoMap(song.tempoMap, song.ppq);
    // Entries hold seconds, so a changed tempo map or resolution makes the old ones useless.
    if (reuse && !(reuse->tempoEvents == song.tempoMap && reuse->ppq == song.ppq))
        reuse = nullptr;

    score.tracks.reserve(static_cast<size_t>(song.tracks.size()));
    for (qsizetype i = 0; i < song.tracks.size(); ++i) {
        const NoteList &notes = song.tracks[i].notes;
        const auto index = static_cast<size_t>(i);
        // Matched by position as well as notes, because the slot is stored in the events: a track
        // that moves to another index is timed again.
        if (reuse && index < reuse->tracks.size() && reuse->tracks[index].notes.isSharedWith(notes))
            score.tracks.push_back(reuse->tracks[index]);
        else
            score.tracks.push_back(
                timedTrack(notes, static_cast<int>(std::min<qsizetype>(i, PlaybackPlan::kMaxSlot)),
                           score.tempo));
        score.endTick = std::max(score.endTick, score.tracks.back().endTick);
    }

    score.events = merged(score.tracks, 0, score.tracks.size());
    // Done after the merge, since a simultaneous on and off may come from different tracks.
    // PlaybackPlan::cut keeps this order and does not sort again.
    putSimultaneousNoteOnsFirst(
        score.events, PlaybackPlan::kSimultaneous, [](const Entry &e) { return e.event.time; },
        [](const Entry &e) { return e.event.isNoteOn; });
    return score;
}

// The precondition of PlaybackPlan::cut. Tracks are compared in order, so the same tracks
// rearranged do not generally match.
bool PlaybackScore::isOf(const MusicDocument &song) const
{
    if (ppq != song.ppq || tempoEvents != song.tempoMap ||
        tracks.size() != static_cast<size_t>(song.tracks.size()))
        return false;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (!tracks[i].notes.isSharedWith(song.tracks[static_cast<qsizetype>(i)].notes))
            return false;
    }
    return true;
}

} // namespace orvel

/*
 * Compares the song's present notes with fingerprints taken earlier and reports what differs as
 * note identifiers, as lost fingerprints or as spans in seconds. Two track filters steer the work:
 * the stricter one picks the notes for the snapshot and for the changed set, the wider one decides
 * whether an identifier still exists. Nothing is kept between calls, so the caller holds the
 * snapshot and passes it in with the same sung tracks it was taken with; a track named only later
 * would have its notes reported as new.
 */
#include "editor/synthesis_results/synthesis_changes.h"

#include "base/checked_arithmetic.h"

#include <QHash>

#include <algorithm>

namespace orvel {

bool comparesTrack(const MusicTrack &track, const QList<QUuid> &sungTracks)
{
    return sungTracks.isEmpty() || sungTracks.contains(track.id);
}

bool countsChangesOf(const MusicTrack &track, const QList<QUuid> &sungTracks)
{
    // With no sung tracks named, a track muted after the snapshot fails this test but passes
    // comparesTrack, so its notes count neither as changed nor as removed.
    return sungTracks.isEmpty() ? !track.isMuted : sungTracks.contains(track.id);
}

QList<NoteFingerprint> synthesisSnapshot(const MusicDocument &document,
                                         const QList<QUuid> &sungTracks)
{
    QList<NoteFingerprint> snapshot;
    for (const MusicTrack &track : document.tracks) {
        if (!countsChangesOf(track, sungTracks))
            continue;
        for (const NoteEvent &note : track.notes)
            snapshot.append(NoteFingerprint::of(note));
    }
    return snapshot;
}

QSet<QUuid> notesChangedSince(const QList<NoteFingerprint> &snapshot, const MusicDocument &document,
                              const QList<QUuid> &sungTracks)
{
    QSet<QUuid> changed;
    if (snapshot.isEmpty())
        return changed;
    // Song files may repeat a note identifier; the first fingerprint wins.
    QHash<QUuid, const NoteFingerprint *> byId;
    // The map points into the snapshot's own elements, so it must not outlive the snapshot or see
    // it modified.
    byId.reserve(snapshot.size());
    for (const NoteFingerprint &fingerprint : snapshot) {
        // QHash::insert replaces an existing value, so without this test the last duplicate would
        // win.
        if (!byId.contains(fingerprint.id))
            byId.insert(fingerprint.id, &fingerprint);
    }
    for (const MusicTrack &track : document.tracks) {
        if (!countsChangesOf(track, sungTracks))
            continue;
        for (const NoteEvent &note : track.notes) {
            const auto it = byId.constFind(note.id);
            // An identifier the snapshot lacks is a new note. The result is a set, so a repeated
            // identifier appears once.
            if (it == byId.cend() || !(*it)->matches(note))
                changed.insert(note.id);
        }
    }
    return changed;
}

QList<NoteFingerprint> notesRemovedSince(const QList<NoteFingerprint> &snapshot,
                                         const MusicDocument &document,
                                         const QList<QUuid> &sungTracks)
{
    QList<NoteFingerprint> removed;
    if (snapshot.isEmpty())
        return removed;
    // Presence goes by identifier alone: an edited or moved note is still present, which keeps it
    // out of the removed list.
    QSet<QUuid> present;
    for (const MusicTrack &track : document.tracks) {
        if (!comparesTrack(track, sungTracks))
            continue;
        for (const NoteEvent &note : track.notes)
            present.insert(note.id);
    }
    for (const NoteFingerprint &fingerprint : snapshot) {
        if (!present.contains(fingerprint.id))
            removed.append(fingerprint);
    }
    return removed;
}

QList<TimeRange> changedTimeRangesSince(const QList<NoteFingerprint> &snapshot,
                                        const MusicDocument &document,
                                        const std::function<double(int64_t)> &secondsAtTick,
                                        const QList<QUuid> &sungTracks)
{
    QList<TimeRange> ranges;
    const QSet<QUuid> changed = notesChangedSince(snapshot, document, sungTracks);
    if (!changed.isEmpty()) {
        for (const MusicTrack &track : document.tracks) {
            if (!countsChangesOf(track, sungTracks))
                continue;
            for (const NoteEvent &note : track.notes) {
                // The match is by identifier, so if one of two notes sharing an identifier
                // differs, both get a range.
                if (changed.contains(note.id))
                    ranges.append({secondsAtTick(note.tick), secondsAtTick(note.endTick())});
            }
        }
    }
    for (const NoteFingerprint &gone : notesRemovedSince(snapshot, document, sungTracks)) {
        // A removed note has only its old position left, so the span comes from the fingerprint;
        // the saturating sum keeps a huge tick plus duration from overflowing.
        const TimeRange range{secondsAtTick(gone.tick),
                              secondsAtTick(saturatingAdd(gone.tick, gone.duration))};
        if (range.start < range.end)
            ranges.append(range);
    }
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const TimeRange &a, const TimeRange &b) { return a.start < b.start; });
    return ranges;
}

} // namespace orvel

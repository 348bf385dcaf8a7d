#pragma once
#include "model/bar_ruler.h"
#include "model/import_notice.h"
#include "model/key_signature_event.h"
#include "model/music_track.h"
#include "model/tempo_event.h"
#include "model/tempo_timeline.h"
#include "model/time_signature_event.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

// The song: one plain value. Its lists are implicitly shared, so a copy costs
// O(tracks) and an edit copies only the list it changes (of a track's notes,
// only the chunk of 256 notes that holds the changed one). A change is made on
// a copy and the whole value is stored back by its owner.
struct MusicDocument {
    int64_t schemaVersion = 1;
    QString title = QStringLiteral("Untitled");
    int64_t ppq = 480; // ticks per quarter note
    QList<MusicTrack> tracks{MusicTrack{}}; // display order; track number = index + 1
    QList<TempoEvent> tempoMap{TempoEvent{0, 120.0}};                // as stored, unsorted
    QList<TimeSignatureEvent> timeSignatures{TimeSignatureEvent{0, 4, 4}}; // as stored
    QList<KeySignatureEvent> keySignatures{KeySignatureEvent{0, 0}};       // as stored
    // True only for a song made by the new-song command; never written to a file.
    bool madeAsNewProject = false;
    // The import report, in the order notices were first recorded. Held in
    // memory only: never written to or read from the song file.
    QList<ImportNotice> importNotices;

    // --- How many tracks a song may have ---
    // Real songs have a few dozen tracks at most, and every track is a row
    // with its own card in the editor. A song file or an import with more
    // is refused, and no edit or fix adds a track past this, so the program
    // never writes a song it would refuse to open.
    static constexpr qsizetype kMaxTracks = 1'000;

    // --- The title where it is shown ---
    // The song sets no limit to its title, but the window title and the
    // recent list show at most this many characters of it, then "…": a
    // title of millions of characters would stall the window system.
    static constexpr qsizetype kShownTitleCharacters = 256;
    static QString shownTitle(const QString &title);

    // --- Audibility (mute and solo) ---
    // False when muted; otherwise true when no track is both soloed and
    // unmuted, else only when this track is soloed.
    bool isTrackAudible(const MusicTrack &track) const;
    bool isTrackAudibleWithNotes(const MusicTrack &track) const;

    // --- Track choice (indices into tracks) ---
    // Tracks with a voice and notes, in order; without includeMuted only audible ones.
    QList<qsizetype> voicedTrackIndices(bool includeMuted) const;
    std::optional<qsizetype> singingTrackIndex(qsizetype preferring) const;
    QList<qsizetype> synthesisTrackIndices(bool currentOnly, qsizetype current) const;
    // The audible tracks with notes that synthesisTrackIndices(false, current)
    // does not sing: a mixdown of all tracks sings the voiced ones (or a
    // single track when none is voiced), and the user is told of the others.
    // Empty for currentOnly, which sings the current track by choice.
    QList<qsizetype> leftOutTrackIndices(bool currentOnly, qsizetype current) const;
    // At least one track has notes and every track with notes is muted.
    bool allNoteTracksMuted() const;
    std::optional<qsizetype> unmuteCandidateIndex(qsizetype preferring) const;

    // --- Derived documents (every other field copied unchanged) ---
    // Notes starting in [start, end) kept in place, cut at end; start >= end
    // empties every track. Tracks are all kept.
    MusicDocument excerpt(int64_t start, int64_t end) const;
    // Only the track at the index, or no tracks when it lies outside the list.
    MusicDocument documentWithTrack(qsizetype index) const;

    // --- Ticks, tempo and bars ---
    // The notes of every track.
    int64_t noteCount() const;
    // The largest note end over all tracks; 0 without notes.
    int64_t endTick() const;
    TempoTimeline tempoTimeline() const;
    // Seconds at `tick` over a sorted, sanitised event list (a timeline's
    // events) with `ticksPerQuarter` ticks per quarter note.
    static double seconds(int64_t tick, const QList<TempoEvent> &tempoMap,
                          double ticksPerQuarter);
    BarRuler barRuler() const;
    // The length of the first bar: from the signature with the earliest tick
    // (sanitised), max(1, ppq x 4 x numerator / denominator).
    int64_t ticksPerBar() const;
};

} // namespace orvel

#pragma once

#include "base/record_id.h"
#include "model/import_notice_kind.h"
#include "model/suggestion_action.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

struct NoteEvent;
struct SongNoteIndex;

// What an importer reports about one kind of finding on one track: the
// places where it occurred, each with the fixes offered there. Once the
// whole import is done the notice is sealed: the notes it refers to are
// snapshotted, so that later edits can tell which places still apply and
// whether their fixes may still be offered. Held in memory with the song
// only, never written to the song file.
struct ImportNotice
{
    using Handling = ImportNoticeHandling;

    struct Place
    {
        std::optional<QUuid> noteID;
        int64_t tick = 0;
        // The source value and the value used, joined by " → ".
        std::optional<QString> text;
        // One action list per button of the kind, in button order; empty
        // when this place offers no fixes.
        QList<QList<SuggestionAction>> fixes;
        // How many source items the place stands for.
        int64_t count = 1;

        friend bool operator==(const Place &, const Place &) = default;
    };

    // A note as it was when the notice was sealed.
    struct NoteSeal
    {
        int64_t tick = 0;
        int64_t duration = 0;
        int64_t pitch = 0;
        // Normalised, katakana turned into hiragana, so retyping the same
        // word in katakana is no change.
        QString lyric;
        // The track that held the note.
        QUuid trackID;

        friend bool operator==(const NoteSeal &, const NoteSeal &) = default;
    };

    // Per place, in place order.
    struct PlaceStates
    {
        // The finding still applies to the edited song.
        QList<bool> applies;
        // Its fixes may still be offered.
        QList<bool> fixesOffered;

        friend bool operator==(const PlaceStates &, const PlaceStates &) = default;
    };

    QUuid id = RecordID::make();
    ImportNoticeKind kind;
    // Position of the track in the song at import time; absent for findings
    // about the whole song. See currentTrackIndex() for where it is now.
    std::optional<qsizetype> trackIndex;
    QList<Place> places;
    int64_t count = 0;
    QHash<QUuid, NoteSeal> sealed;
    // The identifier of the track at each index the notice names (its own
    // track and the tracks its fixes add notes to), as it was at sealing.
    QHash<qsizetype, QUuid> sealedTracks;
    bool isSealed = false;

    friend bool operator==(const ImportNotice &, const ImportNotice &) = default;

    // The notes named by the places and by every action of their fixes.
    QSet<QUuid> referencedNoteIDs() const;

    // Whether the sealed note has changed since sealing: gone, moved,
    // stretched, transposed, or (when lyrics are compared) re-texted. A note
    // without a seal never counts as changed.
    bool sealedNoteChanged(const QUuid &noteID, bool comparesLyric, const QHash<QUuid, NoteEvent> &notes) const;

    // Which places still apply and which may still offer their fixes. Fixes
    // that add notes to a track by its index are withheld once that index
    // no longer names the track it named at sealing, or that track no
    // longer holds the place's notes, so a fix never lands on another track.
    PlaceStates currentPlaces(const SongNoteIndex &song) const;

    // Where the notice's track lies in the song now: the track that was at
    // trackIndex when sealed, followed by identity; none when that track is
    // gone or the notice is about the whole song.
    std::optional<qsizetype> currentTrackIndex(const SongNoteIndex &song) const;

private:
    bool placeApplies(const Place &place, const QHash<QUuid, NoteEvent> &notes, bool &keptWithoutFixes) const;
    bool fixesStillFit(const Place &place, const SongNoteIndex &song) const;
    bool tracksStillFit(const Place &place, const SongNoteIndex &song) const;
};

size_t qHash(const ImportNotice::Place &place, size_t seed = 0) noexcept;
size_t qHash(const ImportNotice::NoteSeal &seal, size_t seed = 0) noexcept;
size_t qHash(const ImportNotice &notice, size_t seed = 0) noexcept;

} // namespace orvel

// A large import files a place per note; the list of them grows by moving
// bytes (the optional text included, as the standard library lays it out).
#if defined(__GLIBCXX__)
Q_DECLARE_TYPEINFO(orvel::ImportNotice::Place, Q_RELOCATABLE_TYPE);
#endif

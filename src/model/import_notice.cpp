/*
 * Judges, after the song has been edited, which places of an import notice still hold and whether
 * their fixes may still be offered. It compares the note and track snapshots taken at sealing with
 * a SongNoteIndex of the current song. currentPlaces asks placeApplies about the finding itself
 * and fixesStillFit, which ends in tracksStillFit, about the fixes. Nothing here takes the
 * snapshots or changes the notice. The hash functions cover the whole notice, snapshots included.
 */
#include "model/import_notice.h"

#include "model/imported_lyric.h"
#include "model/note_event.h"
#include "model/song_note_index.h"

namespace orvel {

namespace {

// The track indices a fix names for the notes it adds.
void collectAddedNoteTracks(const SuggestionAction &action, QSet<int64_t> &tracks)
{
    if (const auto *add = action.as<SuggestionAction::AddNotes>()) {
        tracks.insert(add->track);
    } else if (const auto *sequence = action.as<SuggestionAction::Sequence>()) {
        // A sequence may hold further sequences, so the search descends until it reaches the
        // single actions.
        for (const SuggestionAction &member : sequence->actions)
            collectAddedNoteTracks(member, tracks);
    }
}

// Gathers over all buttons of the place, since fixes are offered or withheld for a place as a
// whole.
QSet<int64_t> addedNoteTracks(const ImportNotice::Place &place)
{
    QSet<int64_t> tracks;
    for (const QList<SuggestionAction> &fix : place.fixes) {
        for (const SuggestionAction &action : fix)
            collectAddedNoteTracks(action, tracks);
    }
    return tracks;
}

QSet<QUuid> fixNoteIDs(const ImportNotice::Place &place)
{
    QSet<QUuid> ids;
    for (const QList<SuggestionAction> &fix : place.fixes) {
        for (const SuggestionAction &action : fix)
            ids.unite(action.referencedNoteIDs());
    }
    return ids;
}

// Each entry is hashed with the same seed 0 and the sum may wrap, so two equal hashes give equal
// results however they were filled. The caller's seed and the size are mixed in at the end.
template <class Key, class Value>
size_t hashUnordered(const QHash<Key, Value> &hash, size_t seed)
{
    // Entry order of a QHash is arbitrary; a sum does not depend on it.
    size_t sum = 0;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        sum += qHashMulti(0, it.key(), it.value());
    return qHashMulti(seed, hash.size(), sum);
}

} // namespace

QSet<QUuid> ImportNotice::referencedNoteIDs() const
{
    QSet<QUuid> ids;
    for (const Place &place : places) {
        if (place.noteID)
            ids.insert(*place.noteID);
        ids.unite(fixNoteIDs(place));
    }
    return ids;
}

// The track is not compared: a note moved to another track with the same tick, duration and pitch
// counts as unchanged here, and tracksStillFit deals with the move.
bool ImportNotice::sealedNoteChanged(const QUuid &noteID, bool comparesLyric,
                                     const QHash<QUuid, NoteEvent> &notes) const
{
    const auto seal = sealed.constFind(noteID);
    if (seal == sealed.cend())
        return false;
    const auto note = notes.constFind(noteID);
    if (note == notes.cend())
        return true;
    if (note->tick != seal->tick || note->duration != seal->duration || note->pitch != seal->pitch)
        return true;
    // Only the current lyric is converted, as the sealed one is already hiragana: カ typed over か
    // is no change.
    return comparesLyric && katakanaToHiragana(note->lyric) != seal->lyric;
}

// Sets keptWithoutFixes when the finding holds but its note was altered. A fermata note moved in
// time at the same pitch still applies, without fixes; transposed from 60 to 62 it no longer
// applies. A changed elision note fails at once, as does one of a kind in neither key set.
bool ImportNotice::placeApplies(const Place &place, const QHash<QUuid, NoteEvent> &notes,
                                bool &keptWithoutFixes) const
{
    keptWithoutFixes = false;
    if (!place.noteID)
        return true;
    const bool aboutLyric = ImportNoticeKind::lyricSealKeys().contains(kind.key);
    if (!sealedNoteChanged(*place.noteID, aboutLyric, notes))
        return true;
    // A property that travels with the note (a fermata, a falsetto mark)
    // still holds while the note keeps its pitch, but the fixes were made
    // for the note as it was.
    if (aboutLyric || !ImportNoticeKind::pitchSealKeys().contains(kind.key))
        return false;
    const auto note = notes.constFind(*place.noteID);
    // The seal exists at this point, because sealedNoteChanged reports a change only for a sealed
    // note.
    if (note == notes.cend() || note->pitch != sealed.value(*place.noteID).pitch)
        return false;
    keptWithoutFixes = true;
    return true;
}

// Checks every note the fixes name, not just the place's own. Lyrics are not compared, and a note
// without a seal cannot block the fixes.
bool ImportNotice::fixesStillFit(const Place &place, const SongNoteIndex &song) const
{
    for (const QUuid &id : fixNoteIDs(place)) {
        const auto seal = sealed.constFind(id);
        if (seal == sealed.cend())
            continue;
        const auto note = song.notes.constFind(id);
        if (note == song.notes.cend() || note->tick != seal->tick || note->duration != seal->duration
            || note->pitch != seal->pitch)
            return false;
    }
    return tracksStillFit(place, song);
}

bool ImportNotice::tracksStillFit(const Place &place, const SongNoteIndex &song) const
{
    const QSet<int64_t> tracks = addedNoteTracks(place);
    if (tracks.isEmpty())
        return true;
    QSet<QUuid> placeNotes = fixNoteIDs(place);
    if (place.noteID)
        placeNotes.insert(*place.noteID);
    for (int64_t index : tracks) {
        const auto sealedTrack = sealedTracks.constFind(index);
        // The range is tested before at() is called. If tracks A, B, C lose A, index 1 names C
        // instead of the sealed B, and the fixes are withheld.
        if (sealedTrack == sealedTracks.cend() || index < 0 || index >= song.trackOrder.size()
            || song.trackOrder.at(index) != *sealedTrack)
            return false;
        // Only notes that were on this track at sealing must still be there; notes from other
        // tracks do not count.
        for (const QUuid &id : placeNotes) {
            const auto seal = sealed.constFind(id);
            if (seal != sealed.cend() && seal->trackID == *sealedTrack
                && song.trackOfNote.value(id) != *sealedTrack)
                return false;
        }
    }
    return true;
}

ImportNotice::PlaceStates ImportNotice::currentPlaces(const SongNoteIndex &song) const
{
    PlaceStates states;
    states.applies.reserve(places.size());
    states.fixesOffered.reserve(places.size());
    for (const Place &place : places) {
        // Without a seal there is nothing to compare with, so everything counts as current.
        if (!isSealed) {
            states.applies.append(true);
            states.fixesOffered.append(true);
            continue;
        }
        bool keptWithoutFixes = false;
        states.applies.append(placeApplies(place, song.notes, keptWithoutFixes));
        // Judged apart from applies: after a lyric edit an elision place may have applies false
        // and this true, so both lists need reading.
        states.fixesOffered.append(!keptWithoutFixes && fixesStillFit(place, song));
    }
    return states;
}

std::optional<qsizetype> ImportNotice::currentTrackIndex(const SongNoteIndex &song) const
{
    if (!trackIndex)
        return std::nullopt;
    if (!isSealed)
        return trackIndex;
    const auto sealedTrack = sealedTracks.constFind(*trackIndex);
    if (sealedTrack == sealedTracks.cend())
        return std::nullopt;
    // With B sealed at index 1, reordering A, B to B, A gives 0.
    const qsizetype now = song.trackOrder.indexOf(*sealedTrack);
    if (now < 0)
        return std::nullopt;
    return now;
}

size_t qHash(const ImportNotice::Place &place, size_t seed) noexcept
{
    // Hashing has_value() as well keeps an absent note apart from a null id.
    return qHashMulti(seed, place.noteID.has_value(), place.noteID.value_or(QUuid()), place.tick,
                      place.text.has_value(), place.text.value_or(QString()), place.fixes, place.count);
}

size_t qHash(const ImportNotice::NoteSeal &seal, size_t seed) noexcept
{
    return qHashMulti(seed, seal.tick, seal.duration, seal.pitch, seal.lyric, seal.trackID);
}

size_t qHash(const ImportNotice &notice, size_t seed) noexcept
{
    seed = qHashMulti(seed, notice.id, notice.kind, notice.trackIndex.has_value(), notice.trackIndex.value_or(0),
                      notice.places, notice.count, notice.isSealed);
    seed = hashUnordered(notice.sealed, seed);
    return hashUnordered(notice.sealedTracks, seed);
}

} // namespace orvel

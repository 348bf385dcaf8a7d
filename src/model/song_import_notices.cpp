/*
 * Keeps a song's import notices in step with its notes. Findings are first collected into notices,
 * then sealed with a snapshot of the notes and tracks they refer to, and afterwards moved,
 * extended to split notes or removed as the song changes. Sealing and the query for noticed notes
 * look notes up through a SongNoteIndex built inside the call, so it reflects the song at that
 * moment. Seals hold lyrics folded to hiragana, and code that compares a text with a seal must
 * fold it the same way.
 */
#include "model/song_import_notices.h"

#include "base/checked_arithmetic.h"
#include "base/unicode_text.h"
#include "model/import_notice_kind.h"
#include "model/imported_lyric.h"
#include "model/music_document.h"
#include "model/song_note_index.h"

#include <algorithm>

namespace orvel {

namespace {

// Recurses into sequences, so an AddNotes nested at any depth is found. Only AddNotes carries a
// track index; SelectTrack names its track by identifier and is passed over.
void collectTrackIndices(const SuggestionAction &action, QSet<int64_t> &tracks)
{
    if (const auto *add = action.as<SuggestionAction::AddNotes>()) {
        tracks.insert(add->track);
    } else if (const auto *sequence = action.as<SuggestionAction::Sequence>()) {
        for (const SuggestionAction &member : sequence->actions)
            collectTrackIndices(member, tracks);
    }
}

// The track indices a notice names: its own and those its fixes add notes to.
QSet<int64_t> namedTrackIndices(const ImportNotice &notice)
{
    QSet<int64_t> tracks;
    if (notice.trackIndex)
        tracks.insert(*notice.trackIndex);
    for (const ImportNotice::Place &place : notice.places) {
        for (const QList<SuggestionAction> &fix : place.fixes) {
            for (const SuggestionAction &action : fix)
                collectTrackIndices(action, tracks);
        }
    }
    return tracks;
}

// Both snapshots are built in local hashes and then replace whatever the notice held, so no entry
// from before survives.
void seal(ImportNotice &notice, const SongNoteIndex &index)
{
    QHash<QUuid, ImportNotice::NoteSeal> seals;
    for (const QUuid &id : notice.referencedNoteIDs()) {
        const auto note = index.notes.constFind(id);
        // An identifier with no note in the song gets no seal at all, rather than one filled with
        // default values.
        if (note == index.notes.cend())
            continue;
        seals.insert(id, {note->tick, note->duration, note->pitch, katakanaToHiragana(note->lyric),
                          index.trackOfNote.value(id)});
    }
    QHash<qsizetype, QUuid> tracks;
    for (int64_t track : namedTrackIndices(notice)) {
        // The index may come from a fix and is not assumed to fit the song: a negative one, or one
        // past the last track, is left out of the snapshot.
        if (track >= 0 && track < index.trackOrder.size())
            tracks.insert(track, index.trackOrder.at(track));
    }
    notice.sealed = seals;
    notice.sealedTracks = tracks;
    // Set even when both hashes are empty, so sealImportNotices() passes over the notice on a
    // later call.
    notice.isSealed = true;
}

QList<SuggestionAction> shiftedFix(const QList<SuggestionAction> &fix, int64_t fromTick, int64_t delta)
{
    QList<SuggestionAction> moved;
    moved.reserve(fix.size());
    for (const SuggestionAction &action : fix)
        moved.append(action.shiftingTicks(fromTick, delta));
    return moved;
}

// Places, fixes and seals must all go through the same shiftedTick() with the same arguments;
// moving only some of them would leave a sealed tick out of line with its place.
void shift(ImportNotice &notice, int64_t fromTick, int64_t delta)
{
    for (ImportNotice::Place &place : notice.places) {
        place.tick = SuggestionAction::shiftedTick(place.tick, fromTick, delta);
        for (QList<SuggestionAction> &fix : place.fixes)
            fix = shiftedFix(fix, fromTick, delta);
    }
    for (ImportNotice::NoteSeal &noteSeal : notice.sealed)
        noteSeal.tick = SuggestionAction::shiftedTick(noteSeal.tick, fromTick, delta);
}

// The track of each of the given notes.
QHash<QUuid, QUuid> tracksOfNotes(const MusicDocument &song, const QSet<QUuid> &noteIDs)
{
    QHash<QUuid, QUuid> tracks;
    for (const MusicTrack &track : song.tracks) {
        for (const NoteEvent &note : track.notes) {
            if (noteIDs.contains(note.id))
                tracks.insert(note.id, track.id);
        }
    }
    return tracks;
}

// The new places of one notice for the split notes its places point to.
// Returns the parts that need a seal.
QList<NoteEvent> remapNotice(ImportNotice &notice, const QHash<QUuid, QList<NoteEvent>> &splitParts)
{
    // Starts with every note that already has a place and grows with each part added. If two
    // places point at the same split note, the first one claims the parts and the second adds
    // none.
    QSet<QUuid> covered;
    for (const ImportNotice::Place &place : std::as_const(notice.places)) {
        if (place.noteID)
            covered.insert(*place.noteID);
    }
    // Collected apart and appended after the loop, because growing notice.places while iterating
    // over it would invalidate the iterators.
    QList<ImportNotice::Place> added;
    QList<NoteEvent> sealedParts;
    for (const ImportNotice::Place &place : std::as_const(notice.places)) {
        if (!place.noteID)
            continue;
        const auto parts = splitParts.constFind(*place.noteID);
        if (parts == splitParts.cend())
            continue;
        // A place that quotes the note's lyric quotes each part's own.
        const auto seal = notice.sealed.constFind(*place.noteID);
        // The seal's lyric is already in hiragana, so the place text is folded before comparing: a
        // text of "ア" matches a sealed "あ". Without a seal there is nothing to compare with, and
        // the text is copied to the parts unchanged.
        const bool textFollowsLyric = place.text && seal != notice.sealed.cend()
                                      && katakanaToHiragana(*place.text) == seal->lyric;
        for (const NoteEvent &part : *parts) {
            if (covered.contains(part.id))
                continue;
            covered.insert(part.id);
            ImportNotice::Place next;
            next.noteID = part.id;
            next.tick = part.tick;
            if (textFollowsLyric) {
                // A part whose lyric is only whitespace gets a place with no text instead of an
                // empty quote.
                const QString trimmed = UnicodeText::trimmedOfWhitespace(part.lyric);
                if (!trimmed.isEmpty())
                    next.text = trimmed;
            } else {
                next.text = place.text;
            }
            // As many fix lists as the original place has, each of them empty: positions still
            // line up, but no action aimed at the first part is repeated for this one.
            next.fixes = QList<QList<SuggestionAction>>(place.fixes.size());
            next.count = place.count;
            // Each part adds the place's full count: a notice counting 1 whose note gained two
            // parts ends at 3. The sum saturates instead of overflowing.
            notice.count = saturatingAdd(notice.count, place.count);
            added.append(std::move(next));
            // An unsealed notice hands back no parts, since sealImportNotices() has yet to take
            // its snapshot.
            if (notice.isSealed)
                sealedParts.append(part);
        }
    }
    notice.places.append(added);
    return sealedParts;
}

// Deliberately narrow: line breaks and other whitespace do not count.
bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

// The notice's count is the saturating sum of its places' counts, so places of 2 and 3 give 5. The
// returned reference points into song.importNotices, and a later call that appends a notice may
// invalidate it.
ImportNotice &addImportNotice(MusicDocument &song, const ImportNoticeKind &kind, std::optional<qsizetype> trackIndex,
                     std::optional<QUuid> noteID, int64_t tick, std::optional<QString> text, int64_t count,
                     QList<QList<SuggestionAction>> fixes)
{
    ImportNotice::Place place{std::move(noteID), tick, std::move(text), std::move(fixes), count};
    for (ImportNotice &notice : song.importNotices) {
        if (notice.kind.key == kind.key && notice.trackIndex == trackIndex) {
            notice.places.append(std::move(place));
            notice.count = saturatingAdd(notice.count, count);
            return notice;
        }
    }
    ImportNotice notice;
    notice.kind = kind;
    notice.trackIndex = trackIndex;
    notice.places.append(std::move(place));
    notice.count = count;
    song.importNotices.append(std::move(notice));
    return song.importNotices.last();
}

void sealImportNotices(MusicDocument &song)
{
    if (song.importNotices.isEmpty())
        return;
    const SongNoteIndex index = SongNoteIndex::of(song);
    for (ImportNotice &notice : song.importNotices) {
        if (!notice.isSealed)
            seal(notice, index);
    }
}

void removeImportNotice(MusicDocument &song, const QUuid &id)
{
    song.importNotices.removeIf([&id](const ImportNotice &notice) { return notice.id == id; });
}

void shiftImportNoticePlaces(MusicDocument &song, int64_t fromTick, int64_t delta)
{
    // Leaving early also avoids detaching the list when nothing would move.
    if (delta == 0 || song.importNotices.isEmpty())
        return;
    for (ImportNotice &notice : song.importNotices)
        shift(notice, fromTick, delta);
}

// Works in two passes: the first extends the places and remembers which parts need seals, the
// second writes those seals. The parts must already be in song.tracks, otherwise their seals get a
// null track identifier.
void remapImportNotices(MusicDocument &song, const QHash<QUuid, QList<NoteEvent>> &splitParts)
{
    if (splitParts.isEmpty() || song.importNotices.isEmpty())
        return;
    QList<std::pair<qsizetype, QList<NoteEvent>>> toSeal;
    for (qsizetype i = 0; i < song.importNotices.size(); ++i) {
        // Read through as_const so that a notice of another kind does not detach the shared list.
        if (!ImportNoticeKind::pitchSealKeys().contains(std::as_const(song.importNotices)[i].kind.key))
            continue;
        QList<NoteEvent> parts = remapNotice(song.importNotices[i], splitParts);
        if (!parts.isEmpty())
            toSeal.append({i, std::move(parts)});
    }
    // Without parts to seal, the walk over every note of the song below is skipped.
    if (toSeal.isEmpty())
        return;
    QSet<QUuid> partIDs;
    for (const auto &[index, parts] : std::as_const(toSeal)) {
        for (const NoteEvent &part : parts)
            partIDs.insert(part.id);
    }
    // One walk finds the tracks for the parts of all notices together, instead of one walk per
    // notice.
    const QHash<QUuid, QUuid> tracks = tracksOfNotes(song, partIDs);
    for (const auto &[index, parts] : std::as_const(toSeal)) {
        ImportNotice &notice = song.importNotices[index];
        // Must fill the same fields in the same order, with the same hiragana folding, as seal()
        // does.
        for (const NoteEvent &part : parts)
            notice.sealed.insert(part.id, {part.tick, part.duration, part.pitch, katakanaToHiragana(part.lyric),
                                           tracks.value(part.id)});
    }
}

QSet<QUuid> noticedNoteIDs(const MusicDocument &song, const QSet<QString> &kindKeys)
{
    // These pointers into song.importNotices stay valid because the song is not modified here.
    QList<const ImportNotice *> matching;
    for (const ImportNotice &notice : song.importNotices) {
        if (kindKeys.contains(notice.kind.key))
            matching.append(&notice);
    }
    QSet<QUuid> ids;
    if (matching.isEmpty())
        return ids;
    const SongNoteIndex index = SongNoteIndex::of(song);
    for (const ImportNotice *notice : std::as_const(matching)) {
        // One flag per place, matched by position. Places that no longer apply, or that name no
        // note, contribute nothing.
        const QList<bool> applies = notice->currentPlaces(index).applies;
        for (qsizetype i = 0; i < notice->places.size(); ++i) {
            if (applies.at(i) && notice->places.at(i).noteID)
                ids.insert(*notice->places.at(i).noteID);
        }
    }
    return ids;
}

// A song without any tracks also passes, as all_of is true for an empty range.
bool isBlankNewProject(const MusicDocument &song)
{
    return song.madeAsNewProject && song.importNotices.isEmpty()
           && std::all_of(song.tracks.cbegin(), song.tracks.cend(),
                          [](const MusicTrack &track) { return track.notes.isEmpty(); });
}

QString abbreviatedPlaceText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text.at(begin)))
        ++begin;
    while (end > begin && isSpaceOrTab(text.at(end - 1)))
        --end;
    const QString trimmed = text.mid(begin, end - begin);
    const QStringList characters = UnicodeText::characters(trimmed);
    // Length is counted in the units UnicodeText::characters returns, not in QChar. Seven
    // characters stay whole, while "abcdefgh" becomes "abcdef…", so a shortened text is never
    // longer than the longest unshortened one.
    if (characters.size() < 8)
        return trimmed;
    return characters.mid(0, 6).join(QString()) + QStringLiteral("…");
}

} // namespace orvel

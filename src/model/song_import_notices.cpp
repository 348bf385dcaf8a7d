#include "model/song_import_notices.h"

#include "base/checked_arithmetic.h"
#include "base/unicode_text.h"
#include "model/imported_lyric.h"
#include "model/music_document.h"
#include "model/song_note_index.h"

#include <algorithm>

namespace orvel {

namespace {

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

void seal(ImportNotice &notice, const SongNoteIndex &index)
{
    QHash<QUuid, ImportNotice::NoteSeal> seals;
    for (const QUuid &id : notice.referencedNoteIDs()) {
        const auto note = index.notes.constFind(id);
        if (note == index.notes.cend())
            continue;
        seals.insert(id, {note->tick, note->duration, note->pitch, katakanaToHiragana(note->lyric),
                          index.trackOfNote.value(id)});
    }
    QHash<qsizetype, QUuid> tracks;
    for (int64_t track : namedTrackIndices(notice)) {
        if (track >= 0 && track < index.trackOrder.size())
            tracks.insert(track, index.trackOrder.at(track));
    }
    notice.sealed = seals;
    notice.sealedTracks = tracks;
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

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

void addImportNotice(MusicDocument &song, const ImportNoticeKind &kind, std::optional<qsizetype> trackIndex,
                     std::optional<QUuid> noteID, int64_t tick, std::optional<QString> text, int64_t count,
                     QList<QList<SuggestionAction>> fixes)
{
    ImportNotice::Place place{std::move(noteID), tick, std::move(text), std::move(fixes), count};
    for (ImportNotice &notice : song.importNotices) {
        if (notice.kind.key == kind.key && notice.trackIndex == trackIndex) {
            notice.places.append(std::move(place));
            notice.count = saturatingAdd(notice.count, count);
            return;
        }
    }
    ImportNotice notice;
    notice.kind = kind;
    notice.trackIndex = trackIndex;
    notice.places.append(std::move(place));
    notice.count = count;
    song.importNotices.append(std::move(notice));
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
    if (delta == 0 || song.importNotices.isEmpty())
        return;
    for (ImportNotice &notice : song.importNotices)
        shift(notice, fromTick, delta);
}

QSet<QUuid> noticedNoteIDs(const MusicDocument &song, const QSet<QString> &kindKeys)
{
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
        const QList<bool> applies = notice->currentPlaces(index).applies;
        for (qsizetype i = 0; i < notice->places.size(); ++i) {
            if (applies.at(i) && notice->places.at(i).noteID)
                ids.insert(*notice->places.at(i).noteID);
        }
    }
    return ids;
}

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
    if (characters.size() < 8)
        return trimmed;
    return characters.mid(0, 6).join(QString()) + QStringLiteral("…");
}

} // namespace orvel

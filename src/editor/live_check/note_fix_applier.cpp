/*
 * Carries out one chosen suggestion on the song and reports each change as a log row. Kinds that
 * act relative to the note go to small helpers, which find it by ID, edit the song in place and
 * return no rows when nothing matches. The remaining kinds pass through DocumentApplier, after
 * which sortEveryTrack restores tick order. The helpers can do without that sort, since none of
 * them adds a note or alters a tick.
 */
#include "editor/live_check/note_fix_applier.h"

#include "validation/document_applier.h"
#include "validation/validation_helpers.h"

#include <algorithm>

namespace orvel {

namespace {

using Action = SuggestionAction;

ConversionLogEntry row(const QUuid &noteID, qsizetype track, int64_t tick, const char *action,
                       QString before, QString after)
{
    ConversionLogEntry entry;
    entry.noteID = noteID;
    entry.trackIndex = track;
    entry.tick = tick;
    entry.action = QString::fromUtf8(action);
    entry.before = std::move(before);
    entry.after = std::move(after);
    return entry;
}

QList<ConversionLogEntry> setLyric(MusicDocument &song, const QUuid &id, const QString &lyric)
{
    const auto place = DocumentApplier::locateNote(song, id);
    if (!place)
        return {};
    // The place is a pair of track index and note index, valid only until the track's notes are
    // added to, removed or reordered.
    NoteEvent &note = song.tracks[place->first].notes[place->second];
    QString before = std::exchange(note.lyric, lyric);
    return {row(id, place->first, note.tick, "歌詞の置き換え", std::move(before), lyric)};
}

QList<ConversionLogEntry> setVelocity(MusicDocument &song, const QUuid &id, int64_t velocity)
{
    const auto place = DocumentApplier::locateNote(song, id);
    if (!place)
        return {};
    NoteEvent &note = song.tracks[place->first].notes[place->second];
    const int64_t before = std::exchange(note.velocity, velocity);
    return {row(id, place->first, note.tick, "velocity補正",
                QStringLiteral("vel ") + QString::number(before),
                QStringLiteral("vel ") + QString::number(velocity))};
}

// Puts a small っ in front of the lyric, so か becomes っか. A lyric that already starts with っ or ッ
// is left alone and reported with marksDirty false. A note that is not found gives no rows either,
// but keeps the default marksDirty of true.
NoteFixApplier::Outcome prependSokuon(MusicDocument &song, const QUuid &id)
{
    const auto place = DocumentApplier::locateNote(song, id);
    if (!place)
        return {};
    // A copy, because the log row needs the old text after note.lyric has been overwritten.
    const QString lyric = song.tracks[place->first].notes[place->second].lyric;
    if (lyric.startsWith(u'っ') || lyric.startsWith(u'ッ'))
        return {{}, false};
    NoteEvent &note = song.tracks[place->first].notes[place->second];
    note.lyric = QStringLiteral("っ") + lyric;
    return {{row(id, place->first, note.tick, "促音追加", lyric, note.lyric)}, true};
}

QList<ConversionLogEntry> removeNote(MusicDocument &song, const QUuid &id)
{
    const auto place = DocumentApplier::locateNote(song, id);
    if (!place)
        return {};
    // takeAt hands the note back as it removes it, so its tick and lyric are still there for the
    // row.
    const NoteEvent removed = song.tracks[place->first].notes.takeAt(place->second);
    return {row(id, place->first, removed.tick, "音符を削除",
                removed.lyric.isEmpty() ? QStringLiteral("(空)") : removed.lyric,
                QStringLiteral("(削除)"))};
}

// The breath goes after the note that precedes this one by tick in its
// track, not by stored position.
QList<ConversionLogEntry> breathOnPreviousNote(MusicDocument &song, const QUuid &id)
{
    for (qsizetype t = 0; t < song.tracks.size(); ++t) {
        // Sorting a copy leaves the stored order as it is. With notes stored at ticks 480, 0 and
        // 240, the one at 480 gets its breath on the note at 240, not on whichever is stored
        // beside it.
        QList<NoteEvent> byTick = song.tracks[t].notes.toList();
        ValidationHelpers::sortNotesByTick(byTick);
        const auto it = std::find_if(byTick.cbegin(), byTick.cend(),
                                     [&](const NoteEvent &n) { return n.id == id; });
        // Either the note is not in this track or it is the earliest one there. With nothing
        // before it to carry the breath, the search runs out and no rows come back.
        if (it == byTick.cend() || it == byTick.cbegin())
            continue;
        const QUuid target = std::prev(it)->id;
        NoteList &notes = song.tracks[t].notes;
        // Looked up again by ID, because a position in the sorted copy says nothing about the
        // position in the track.
        for (NoteEvent &note : notes) {
            if (note.id != target)
                continue;
            // Only the flag changes; the ♪ is added to the logged text and not to the lyric.
            note.hasBreathAfter = true;
            return {row(target, t, note.tick, "ブレス挿入", note.lyric,
                        note.lyric + QStringLiteral(" ♪"))};
        }
    }
    return {};
}

} // namespace

NoteFixApplier::Outcome NoteFixApplier::applyForNote(MusicDocument &song, const QUuid &noteID,
                                                     const ValidationIssue::Suggestion &fix)
{
    const Action &action = fix.action;
    switch (action.kind()) {
    case Action::Kind::setLyric:
        return {setLyric(song, noteID, action.as<Action::SetLyric>()->lyric)};
    case Action::Kind::setVelocity:
        return {setVelocity(song, noteID, action.as<Action::SetVelocity>()->velocity)};
    case Action::Kind::prependSokuon:
        return prependSokuon(song, noteID);
    case Action::Kind::removeNote:
        return {removeNote(song, noteID)};
    case Action::Kind::breathOnPreviousNote:
        return {breathOnPreviousNote(song, noteID)};
    // Neither kind edits the song, so the outcome has no rows and asks for no new marks.
    case Action::Kind::keepAsIs:
    case Action::Kind::selectTrack:
        return {{}, false};
    default:
        break;
    }
    Outcome outcome{DocumentApplier::apply(song, action, noteID, fix.label)};
    sortEveryTrack(song);
    return outcome;
}

QList<ConversionLogEntry> NoteFixApplier::applyWithoutNote(MusicDocument &song,
                                                           const ValidationIssue::Suggestion &fix)
{
    // No note ID is passed on, so a fix that needs one has nothing to act on.
    QList<ConversionLogEntry> rows =
        DocumentApplier::apply(song, fix.action, std::nullopt, fix.label);
    sortEveryTrack(song);
    return rows;
}

void NoteFixApplier::sortEveryTrack(MusicDocument &song)
{
    for (qsizetype t = 0; t < song.tracks.size(); ++t) {
        // Read through as_const so that checking the order does not detach shared data; writable
        // access is taken only for a track that needs sorting.
        const NoteList &notes = std::as_const(song.tracks)[t].notes;
        if (!std::is_sorted(notes.cbegin(), notes.cend(), ValidationHelpers::noteStartsEarlier))
            ValidationHelpers::sortNotesByTick(song.tracks[t].notes);
    }
}

} // namespace orvel

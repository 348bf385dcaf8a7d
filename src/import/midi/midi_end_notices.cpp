/*
 * Finishes an assembled song: cleans its lyrics, turns what the reader and assembler recorded
 * about the file into pending notices, and hands them all to the document. The steps share the
 * outcome's pending list and run in a fixed order. Texts are made presentable once the notices
 * that carry lyric text are in, and the "read as lyrics" fix is extended after that, from those
 * texts. The handover comes last because it moves the list away.
 */
#include "import/midi/midi_end_notices.h"

#include "import/midi/midi_conventions.h"
#include "import/midi/midi_file_reader.h"
#include "import/midi/midi_import_notice_kinds.h"
#include "import/midi/midi_melisma_marker.h"
#include "import/midi/midi_onset_index.h"

#include <QHash>

#include <vector>

namespace orvel {

namespace {

using Fixes = MIDIPendingNotice::Fixes;

// The Unicode replacement character, which decoders put where bytes could not be read.
const QChar kReplacement(0xFFFD);

// Takes the earliest note of the first track that has one, not of the whole song. If track 1 is
// empty, track 2 starts at tick 960 and track 3 at tick 0, the note at 960 is returned. Null when
// no track has a note.
const NoteEvent *anchorNote(const MusicDocument &document)
{
    for (const MusicTrack &track : document.tracks) {
        const NoteEvent *earliest = nullptr;
        for (const NoteEvent &note : track.notes) {
            if (!earliest || note.tick < earliest->tick)
                earliest = &note;
        }
        if (earliest)
            return earliest;
    }
    return nullptr;
}

// The tick is given apart from the note, since the two may differ: damage at tick 0 can point to a
// note that starts later. A null note leaves the notice without a note id.
MIDIPendingNotice place(const ImportNoticeKind &kind, const NoteEvent *note, int64_t tick,
                        std::optional<QString> text = std::nullopt, int64_t count = 1)
{
    MIDIPendingNotice notice;
    notice.kind = kind;
    if (note)
        notice.noteID = note->id;
    notice.tick = tick;
    notice.text = std::move(text);
    notice.count = count;
    return notice;
}

void removeUnreadableLyrics(MusicDocument &document, MIDIPendingNotices &pending)
{
    for (MusicTrack &track : document.tracks) {
        for (NoteEvent &note : track.notes) {
            // Counted before the removal, as the notice reports how many characters were lost. A
            // lyric of "a" and two replacement characters becomes "a" with a count of 2.
            const int64_t count = note.lyric.count(kReplacement);
            if (count == 0)
                continue;
            note.lyric.remove(kReplacement);
            pending.append(place(MIDIImportNoticeKinds::midiLyricUnreadable(), &note, note.tick,
                                 std::nullopt, count));
        }
    }
}

// Looks for the note that carries each doubtful text, near the tick where the text stood. With 480
// ticks per quarter note the window is 60, so a text at tick 960 is looked for around 900 to 1020.
// Without a match the notice has no note and keeps the text's own tick.
void reportGarbledLyrics(const MusicDocument &document,
                         const QList<MIDILyricSources::GarbledLyric> &garbled, int64_t window,
                         MIDIPendingNotices &pending)
{
    if (garbled.isEmpty())
        return;
    // One index per track, in track order, so that starts and document.tracks share their
    // positions. Built once for all texts.
    std::vector<MIDIOnsetIndex> starts;
    starts.reserve(size_t(document.tracks.size()));
    for (const MusicTrack &track : document.tracks)
        starts.emplace_back(track.notes.toList());
    for (const MIDILyricSources::GarbledLyric &lyric : garbled) {
        const int64_t tick = lyric.first;
        const QString &text = lyric.second;
        // The first note, by track and then note order, near the tick that sings the text.
        const NoteEvent *found = nullptr;
        for (qsizetype t = 0; t < document.tracks.size() && !found; ++t) {
            const NoteList &notes = document.tracks.at(t).notes;
            std::optional<qsizetype> first;
            const MIDIOnsetIndex &index = starts.at(size_t(t));
            index.forEachStartWithin(tick - window, tick + window, [&](int64_t start) {
                for (qsizetype position : index.at(start)) {
                    // The lowest position in the track wins, not the start closest to the tick:
                    // with matches at positions 7 and 5, the note at 5 is taken.
                    if ((!first || position < *first) && notes.at(position).lyric.contains(text))
                        first = position;
                }
            });
            if (first)
                found = &notes.at(*first);
        }
        pending.append(place(MIDIImportNoticeKinds::midiLyricGarbled(), found,
                             found ? found->tick : tick, text));
    }
}

void reportMissingNoteOffs(const MusicDocument &document, const QList<MIDIMissingNoteOff> &missing,
                           MIDIPendingNotices &pending)
{
    if (missing.isEmpty())
        return; // without the table over every note
    // The pointers lead into the document's own notes, so the tracks must not change while this
    // table is in use. The first note with an id is kept.
    QHash<QUuid, const NoteEvent *> notes;
    for (const MusicTrack &track : document.tracks) {
        for (const NoteEvent &note : track.notes) {
            if (!notes.contains(note.id))
                notes.insert(note.id, &note);
        }
    }
    for (const MIDIMissingNoteOff &entry : missing) {
        const NoteEvent *note = notes.value(entry.id);
        // Drum notes are passed over, and so are entries whose note is no longer in the song.
        if (entry.channel == midi::drumChannel || !note)
            continue;
        pending.append(place(MIDIImportNoticeKinds::midiMissingNoteOff(), note, note->tick,
                             note->pitchName()));
    }
}

// The "ー" that reading the texts as lyrics would give the notes after them.
QList<NoteLyricEdit> continuationEdits(const MusicDocument &document,
                                       const MIDIPendingNotices &pending)
{
    // From note id to the text its notice offers as a lyric. A later notice for the same note
    // replaces the earlier text.
    QHash<QUuid, QString> textOf;
    for (const MIDIPendingNotice &notice : pending) {
        if (notice.kind.key == MIDIImportNoticeKinds::midiTextNotLyrics().key && notice.noteID &&
            notice.text)
            textOf.insert(*notice.noteID, *notice.text);
    }
    QList<NoteLyricEdit> edits;
    if (textOf.isEmpty())
        return edits;
    for (const MusicTrack &track : document.tracks) {
        if (std::none_of(track.notes.cbegin(), track.notes.cend(),
                         [&](const NoteEvent &n) { return textOf.contains(n.id); }))
            continue;
        // The trial runs on a copy, so the song's own lyrics stay as they are until the fix is
        // applied.
        QList<NoteEvent> copy = track.notes.toList();
        QHash<QUuid, QString> before;
        for (NoteEvent &note : copy) {
            if (textOf.contains(note.id))
                note.lyric = textOf.value(note.id);
            // Remembers the lyric with the offered text in place but before the marking. Comparing
            // against it leaves just the marks that the marking adds: a note whose text already
            // was "ー" gives no edit.
            if (!before.contains(note.id))
                before.insert(note.id, note.lyric);
        }
        MIDIMelismaMarker::markMelismaNotes(copy, {}, document.ppq);
        const QString mark = QStringLiteral("ー");
        for (const NoteEvent &note : std::as_const(copy)) {
            if (note.lyric == mark && before.value(note.id) != mark)
                edits.append({note.id, mark});
        }
    }
    return edits;
}

// The edits cover the whole song, so they go to the first notice of this kind alone.
void extendReadAsLyrics(MIDIPendingNotices &pending, const QList<NoteLyricEdit> &edits)
{
    if (edits.isEmpty())
        return;
    const auto first = std::find_if(pending.begin(), pending.end(), [](const MIDIPendingNotice &n) {
        return n.kind.key == MIDIImportNoticeKinds::midiTextNotLyrics().key;
    });
    if (first == pending.end())
        return;
    // The former builder is copied out before the field is replaced. The new one calls it, and
    // going through the field instead would make it call itself. Both captures are copies because
    // the builder runs after this function has returned.
    MIDIPendingNotice::FixBuilder former = first->fixes;
    first->fixes = [former, edits](std::optional<int64_t> track) {
        Fixes fixes = former(track);
        if (!fixes.isEmpty())
            fixes.first().append(SuggestionAction::setLyrics(edits));
        return fixes;
    };
}

} // namespace

void MIDIEndNotices::finish(MusicDocument &document, MIDIDocumentAssembler::Outcome &outcome,
                            const MIDIFileRecords &records)
{
    MIDIPendingNotices &pending = outcome.pending;
    removeUnreadableLyrics(document, pending);
    reportGarbledLyrics(document, outcome.garbledLyrics, midi::placementWindow(document.ppq),
                        pending);
    // Must follow the search for garbled texts, which compares the text as it was decoded with the
    // lyrics.
    for (MIDIPendingNotice &notice : pending) {
        if (notice.text)
            notice.text->replace(kReplacement, QLatin1Char('?'));
    }
    reportMissingNoteOffs(document, records.missingNoteOffs, pending);

    // Found only when a notice about the whole file needs it: a walk over
    // the first track's notes.
    const NoteEvent *anchor = records.damageTicks.isEmpty() && outcome.documentKinds.isEmpty()
                                  ? nullptr
                                  : anchorNote(document);
    // Damage is recorded in file ticks and has to be scaled to song ticks first. At tick 0 the
    // notice points to the anchor note; later damage is placed by its tick alone.
    for (int64_t fileTick : records.damageTicks) {
        const int64_t tick = MIDIFileReader::scaleTick(fileTick, records.tickScale);
        pending.append(
            place(MIDIImportNoticeKinds::midiFileDamaged(), tick == 0 ? anchor : nullptr, tick));
    }
    for (const ImportNoticeKind &kind : std::as_const(outcome.documentKinds))
        pending.append(place(kind, anchor, anchor ? anchor->tick : 0));

    // The edits are worked out in full before the pending list is changed.
    extendReadAsLyrics(pending, continuationEdits(document, pending));
    MIDIPendingNotice::appendToDocument(document, std::move(pending));
}

} // namespace orvel

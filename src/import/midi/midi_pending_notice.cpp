#include "import/midi/midi_pending_notice.h"

#include "model/music_document.h"
#include "model/song_import_notices.h"

#include <QHash>

#include <algorithm>

namespace orvel {

MIDIPendingNotice::FixBuilder MIDIPendingNotice::noFixes()
{
    return {};
}

MIDIPendingNotice::FixBuilder MIDIPendingNotice::constantFixes(Fixes fixes)
{
    return MIDIFixBuilder::constant(std::move(fixes));
}

const QList<SuggestionAction> &MIDIPendingNotice::keepAsIs()
{
    static const QList<SuggestionAction> actions{SuggestionAction::keepAsIs()};
    return actions;
}

void MIDIPendingNotice::appendToDocument(MusicDocument &document,
                                         QList<MIDIPendingNotice> pending)
{
    QHash<QUuid, qsizetype> trackIndex;
    qsizetype noteCount = 0;
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        const MusicTrack &track = document.tracks.at(t);
        if (!trackIndex.contains(track.id))
            trackIndex.insert(track.id, t);
        noteCount += track.notes.size();
    }
    // The table over every note only when some notice is filed by its note.
    const bool byNote = std::any_of(pending.cbegin(), pending.cend(), [&](const auto &notice) {
        return notice.noteID && !(notice.trackID && trackIndex.contains(*notice.trackID));
    });
    QHash<QUuid, qsizetype> trackOfNote;
    if (byNote) {
        trackOfNote.reserve(noteCount);
        for (qsizetype t = 0; t < document.tracks.size(); ++t) {
            for (const NoteEvent &note : document.tracks.at(t).notes)
                trackOfNote.insert(note.id, t);
        }
    }
    // Each notice's text and fixes move into the song.
    for (MIDIPendingNotice &notice : pending) {
        std::optional<qsizetype> index;
        if (notice.trackID && trackIndex.contains(*notice.trackID))
            index = trackIndex.value(*notice.trackID);
        else if (notice.noteID && trackOfNote.contains(*notice.noteID))
            index = trackOfNote.value(*notice.noteID);
        Fixes fixes = notice.fixes.take(index ? std::optional<int64_t>(*index) : std::nullopt);
        addImportNotice(document, notice.kind, index, notice.noteID, notice.tick,
                        std::move(notice.text), notice.count, std::move(fixes));
    }
}

} // namespace orvel

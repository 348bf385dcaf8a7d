#include "import/midi/midi_pending_notice.h"

#include "base/huge_pages.h"
#include "model/import_notice_filer.h"
#include "model/music_document.h"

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
    const auto indexOf = [&](const MIDIPendingNotice &notice) -> std::optional<qsizetype> {
        if (notice.trackID && trackIndex.contains(*notice.trackID))
            return trackIndex.value(*notice.trackID);
        if (notice.noteID && trackOfNote.contains(*notice.noteID))
            return trackOfNote.value(*notice.noteID);
        return std::nullopt;
    };
    // A large file files a place per note under a few notices: each of those
    // gets room for all its places when it takes its first, instead of
    // growing a copy at a time. A notice is found by kind and track through
    // one index, whatever the number of tracks.
    using Group = ImportNoticeFiler::Group;
    QHash<Group, qsizetype> placesToCome;
    for (const MIDIPendingNotice &notice : std::as_const(pending))
        ++placesToCome[Group{notice.kind.key, indexOf(notice)}];
    ImportNoticeFiler filer(document);
    // Each notice's text and fixes move into the song.
    for (MIDIPendingNotice &notice : pending) {
        const std::optional<qsizetype> index = indexOf(notice);
        Fixes fixes = notice.fixes.take(index ? std::optional<int64_t>(*index) : std::nullopt);
        ImportNotice &filed = filer.add(notice.kind, index, notice.noteID, notice.tick,
                                        std::move(notice.text), notice.count, std::move(fixes));
        const qsizetype toCome = --placesToCome[Group{notice.kind.key, index}];
        HugePages::reserve(filed.places, filed.places.size() + toCome);
    }
}

} // namespace orvel

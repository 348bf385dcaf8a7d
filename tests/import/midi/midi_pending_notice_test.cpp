/*
 * Builds pending notices by hand, passes them to appendToDocument with a two-track song and checks
 * how they end up in the document's import notices. A record is filed by its track if the document
 * has that track, else by the track holding its note, else under no track. Records of one kind
 * filed in the same place become one notice, with a place for each and their counts added up. Fix
 * lists are built in this step, when the track index is known.
 */
#include "import/midi/midi_pending_notice.h"

#include "import/midi/midi_import_notice_kinds.h"
#include "model/music_document.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Fixes = MIDIPendingNotice::Fixes;

MIDIPendingNotice record(const ImportNoticeKind &kind, std::optional<QUuid> trackID,
                         std::optional<QUuid> noteID, int64_t count = 1)
{
    MIDIPendingNotice notice;
    notice.kind = kind;
    notice.trackID = trackID;
    notice.noteID = noteID;
    notice.count = count;
    return notice;
}

struct Song {
    MusicDocument document;
    QUuid noteA;  // on track 0
    QUuid noteB;  // on track 1
    QUuid shared; // on both tracks
};

// The second track's last note is a copy of the first track's, identifier included, so that note
// alone points to two tracks.
Song twoTrackSong()
{
    Song song;
    MusicTrack first;
    MusicTrack second;
    first.notes = {NoteEvent(0, 10, 60), NoteEvent(10, 10, 60)};
    second.notes = {NoteEvent(0, 10, 62), first.notes[1]};
    song.noteA = first.notes[0].id;
    song.shared = first.notes[1].id;
    song.noteB = second.notes[0].id;
    song.document.tracks = {first, second};
    return song;
}

TEST(MIDIPendingNoticeTest, RecordsAreFiledByTrackThenByNoteThenUnderNoTrack)
{
    Song song = twoTrackSong();
    const QUuid goneTrack = QUuid::createUuid();
    const QUuid secondTrack = song.document.tracks[1].id;
    const ImportNoticeKind &melisma = MIDIImportNoticeKinds::midiMelisma();
    // All six share one kind, so they differ only in where they are filed: 2 + 3 + 1 under track
    // 1, 1 under track 0, and 4 + 5 under none. The notices come in the order their first records
    // were met, which puts track 1 ahead of track 0.
    const MIDIPendingNotices pending = {
        record(melisma, secondTrack, song.noteA, 2), // the track wins over the note
        record(melisma, goneTrack, song.noteB, 3),   // a lost track: filed by its note
        record(melisma, std::nullopt, song.noteA, 1),
        record(melisma, std::nullopt, song.shared, 1), // in two tracks: the later one
        record(melisma, goneTrack, QUuid::createUuid(), 4),
        record(melisma, std::nullopt, std::nullopt, 5),
    };
    MIDIPendingNotice::appendToDocument(song.document, pending);

    const QList<ImportNotice> &notices = song.document.importNotices;
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices[0].trackIndex, std::optional<qsizetype>(1));
    EXPECT_EQ(notices[0].places.size(), 3);
    EXPECT_EQ(notices[0].count, 6);
    EXPECT_EQ(notices[1].trackIndex, std::optional<qsizetype>(0));
    EXPECT_EQ(notices[1].count, 1);
    EXPECT_FALSE(notices[2].trackIndex);
    EXPECT_EQ(notices[2].places.size(), 2);
    EXPECT_EQ(notices[2].count, 9);
}

TEST(MIDIPendingNoticeTest, FixesAreBuiltWithTheFinalTrackIndexOrWithout)
{
    Song song = twoTrackSong();
    QList<std::optional<int64_t>> seen;
    const auto builder = [&seen](std::optional<int64_t> track) {
        seen.append(track);
        // Without a track the first list is empty, not absent, so keepAsIs comes second either
        // way.
        if (!track)
            return Fixes{{}, {SuggestionAction::keepAsIs()}};
        return Fixes{{SuggestionAction::addNotes(*track, {})}, {SuggestionAction::keepAsIs()}};
    };
    MIDIPendingNotice resolved =
        record(ImportNoticeKind::twoLyricsOnOneNote(), std::nullopt, song.noteB);
    resolved.fixes = builder;
    MIDIPendingNotice unresolved =
        record(ImportNoticeKind::twoLyricsOnOneNote(), std::nullopt, QUuid::createUuid());
    unresolved.fixes = builder;
    // A kind without buttons keeps whatever lists its builder gives.
    MIDIPendingNotice buttonless =
        record(MIDIImportNoticeKinds::midiMelisma(), std::nullopt, song.noteA);
    buttonless.fixes = MIDIPendingNotice::constantFixes({{SuggestionAction::keepAsIs()}});
    MIDIPendingNotice::appendToDocument(song.document, {resolved, unresolved, buttonless});

    // The builder runs once for each of its two records, in order: noteB lies on track 1, the
    // unknown note on none.
    EXPECT_EQ(seen, (QList<std::optional<int64_t>>{1, std::nullopt}));
    const QList<ImportNotice> &notices = song.document.importNotices;
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices[0].places[0].fixes[0],
              (QList<SuggestionAction>{SuggestionAction::addNotes(1, {})}));
    EXPECT_TRUE(notices[1].places[0].fixes[0].isEmpty());
    EXPECT_EQ(notices[2].places[0].fixes, (Fixes{{SuggestionAction::keepAsIs()}}));
}

} // namespace
} // namespace orvel

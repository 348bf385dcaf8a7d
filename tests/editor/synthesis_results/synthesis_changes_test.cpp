/*
 * Tests how a song is compared with the snapshot of notes taken at its last synthesis. A snapshot
 * is a list of fingerprints; notesChangedSince reports notes that are new or differ from it,
 * notesRemovedSince those that are gone, and changedTimeRangesSince turns both into spans of
 * seconds. Without a list of sung tracks the unmuted ones are used, so the same list has to go to
 * the snapshot and to each later comparison. The case tables apply one edit to a copy of the song
 * and state both counts.
 */
#include "editor/synthesis_results/synthesis_changes.h"
#include "editor/editor_fixture.h"

#include <functional>

namespace orvel {
namespace {

using test::note;
using test::song;
using test::track;

// Two tracks, the second muted; ppq 480 at 120 BPM (a tick is 1/960 s).
MusicDocument synthesised()
{
    return song({track({note(0, 480, 60, QStringLiteral("あ")), note(960, 480, 62, QStringLiteral("い"))}),
                 track({note(0, 960, 55, QStringLiteral("う"))}, true)});
}

// Fits the resolution and tempo of the songs here, 480 * 2 = 960 ticks per second, and is handed
// to changedTimeRangesSince as its clock.
double secondsAt(int64_t tick)
{
    return double(tick) / 960.0;
}

TEST(SynthesisChangesTest, SnapshotHoldsTheUnmutedNotes)
{
    const MusicDocument document = synthesised();
    const QList<NoteFingerprint> snapshot = synthesisSnapshot(document);
    // The muted track's note is not held. Fingerprints follow the order of the notes, so index 1
    // is the second note of the first track.
    ASSERT_EQ(snapshot.size(), 2);
    EXPECT_EQ(snapshot[1], NoteFingerprint::of(document.tracks[0].notes[1]));
    EXPECT_TRUE(notesChangedSince(snapshot, document).isEmpty());
    EXPECT_TRUE(notesRemovedSince(snapshot, document).isEmpty());
    EXPECT_TRUE(synthesisSnapshot(song({track({note(0, 480)}, true)})).isEmpty());
}

TEST(SynthesisChangesTest, OnlyWhatNeutrinoSingsCountsAsAChange)
{
    const MusicDocument before = synthesised();
    const QList<NoteFingerprint> snapshot = synthesisSnapshot(before);
    // Identifiers are read from the unedited song, because copies keep them while positions shift
    // under the edits.
    const QUuid first = before.tracks[0].notes[0].id;
    const QUuid mutedNote = before.tracks[1].notes[0].id;
    struct Case { const char *name; std::function<void(MusicDocument &)> edit; int changed; int removed; };
    // Lyrics are compared exactly, so one added blank counts. Muting a sung track removes nothing,
    // since its notes are still in the song, while a deleted note counts as removed whether or not
    // its track is muted.
    const Case cases[] = {
        {"velocity", [](MusicDocument &d) { d.tracks[0].notes[0].velocity = 10; }, 0, 0},
        {"slur", [](MusicDocument &d) { d.tracks[0].notes[0].slurToNext = true; }, 0, 0},
        {"breath", [](MusicDocument &d) { d.tracks[0].notes[0].hasBreathAfter = true; }, 0, 0},
        {"voice", [](MusicDocument &d) { d.tracks[0].characterName = QStringLiteral("V"); }, 0, 0},
        {"trailing blank", [](MusicDocument &d) { d.tracks[0].notes[0].lyric += QLatin1Char(' '); }, 1, 0},
        {"pitch", [](MusicDocument &d) { d.tracks[0].notes[1].pitch = 64; }, 1, 0},
        {"new note", [](MusicDocument &d) { d.tracks[0].notes.append(note(1920, 480)); }, 1, 0},
        {"new note on a muted track", [](MusicDocument &d) { d.tracks[1].notes.append(note(1920, 480)); }, 0, 0},
        {"mute the track", [](MusicDocument &d) { d.tracks[0].isMuted = true; }, 0, 0},
        {"delete a note", [](MusicDocument &d) { d.tracks[0].notes.removeFirst(); }, 0, 1},
        {"mute, then delete", [](MusicDocument &d) { d.tracks[0].isMuted = true; d.tracks[0].notes.removeLast(); }, 0, 1},
        {"move to another track", [](MusicDocument &d) {
             // With its new track unmuted, the moved note is found there with the same identifier
             // and content, so it counts neither as changed nor as removed.
             d.tracks[1].isMuted = false;
             d.tracks[1].notes.append(d.tracks[0].notes.takeFirst());
         }, 1 /* the muted track's own note is new to the snapshot */, 0},
    };
    for (const Case &c : cases) {
        // Each case gets its own copy, so the rows do not build on each other and may be
        // reordered.
        MusicDocument after = before;
        c.edit(after);
        const QSet<QUuid> changed = notesChangedSince(snapshot, after);
        EXPECT_EQ(changed.size(), c.changed) << c.name;
        EXPECT_EQ(notesRemovedSince(snapshot, after).size(), c.removed) << c.name;
        // Wrapped in a QByteArray because == on two bare pointers would compare addresses, not
        // text. The count of 1 alone would not tell which of the two notes was reported.
        if (QByteArray(c.name) == "move to another track") {
            EXPECT_FALSE(changed.contains(first));
            EXPECT_TRUE(changed.contains(mutedNote));
        }
    }
}

// A take names the tracks it sang: only their notes are held and compared,
// muted or not, and nothing done to another track counts.
TEST(SynthesisChangesTest, ATakeComparesOnlyTheTracksItSang)
{
    // The sung track, another one unmuted, and a muted accompaniment.
    const MusicDocument before = song(
        {track({note(0, 480, 60, QStringLiteral("あ")), note(960, 480, 62, QStringLiteral("い"))}),
         track({note(0, 480, 64, QStringLiteral("う"))}),
         track({note(0, 240, 48), note(240, 240, 50)}, true)});
    // Tracks are named by identifier, not by position in the song.
    const QList<QUuid> sung{before.tracks[0].id};
    const QList<NoteFingerprint> snapshot = synthesisSnapshot(before, sung);
    ASSERT_EQ(snapshot.size(), 2);
    EXPECT_EQ(snapshot[0], NoteFingerprint::of(before.tracks[0].notes[0]));
    // A track muted when it was sung is still what the take holds.
    MusicDocument mutedWhenSung = before;
    mutedWhenSung.tracks[0].isMuted = true;
    EXPECT_EQ(synthesisSnapshot(mutedWhenSung, sung), snapshot);

    struct Case {
        const char *name;
        std::function<void(MusicDocument &)> edit;
        int changed;
        int removed;
    };
    // A note taken out of the sung track counts as removed even though it lives on unchanged,
    // because its new track is not among those named. In the test above, where unmuted tracks
    // stand in, the same move removes nothing.
    const Case cases[] = {
        {"another track's note moved", [](MusicDocument &d) { d.tracks[1].notes[0].pitch += 1; }, 0,
         0},
        {"a note added to another track",
         [](MusicDocument &d) { d.tracks[1].notes.append(note(1920, 480)); }, 0, 0},
        {"the accompaniment unmuted", [](MusicDocument &d) { d.tracks[2].isMuted = false; }, 0, 0},
        {"another track's voice",
         [](MusicDocument &d) { d.tracks[1].characterName = QStringLiteral("V"); }, 0, 0},
        {"the sung track muted", [](MusicDocument &d) { d.tracks[0].isMuted = true; }, 0, 0},
        {"a sung note moved", [](MusicDocument &d) { d.tracks[0].notes[1].tick += 120; }, 1, 0},
        {"a sung note moved while muted",
         [](MusicDocument &d) {
             // Muted first, to show that a named track is still compared; without names, a note
             // added to a muted track is passed over.
             d.tracks[0].isMuted = true;
             d.tracks[0].notes[0].pitch += 1;
         },
         1, 0},
        {"a sung note deleted", [](MusicDocument &d) { d.tracks[0].notes.removeFirst(); }, 0, 1},
        {"a sung note taken to another track",
         [](MusicDocument &d) { d.tracks[1].notes.append(d.tracks[0].notes.takeFirst()); }, 0, 1},
    };
    for (const Case &c : cases) {
        MusicDocument after = before;
        c.edit(after);
        EXPECT_EQ(notesChangedSince(snapshot, after, sung).size(), c.changed) << c.name;
        EXPECT_EQ(notesRemovedSince(snapshot, after, sung).size(), c.removed) << c.name;
        // Each changed or removed note contributes one range of its own, so the number of ranges
        // is the sum of the two counts.
        EXPECT_EQ(changedTimeRangesSince(snapshot, after, secondsAt, sung).size(),
                  c.changed + c.removed)
            << c.name;
    }
}

TEST(SynthesisChangesTest, ChangedTimeRangesAreSortedAndUnmerged)
{
    const MusicDocument before = synthesised();
    const QList<NoteFingerprint> snapshot = synthesisSnapshot(before);
    MusicDocument after = before;
    // Has to come before removeFirst, which shifts this note to index 0.
    after.tracks[0].notes[1].lyric = QStringLiteral("え");     // 960...1440: 1.0 s to 1.5 s
    after.tracks[0].notes.removeFirst();                       // 0...480: 0 s to 0.5 s
    after.tracks[0].notes.append(note(1200, 480));             // 1.25 s to 1.75 s, overlapping
    // The removed note is no longer in the song, so its range of 0 s to 0.5 s can only come from
    // the snapshot.
    const QList<TimeRange> ranges = changedTimeRangesSince(snapshot, after, secondsAt);
    EXPECT_EQ(ranges, (QList<TimeRange>{{0.0, 0.5}, {1.0, 1.5}, {1.25, 1.75}}));

    // A duplicated identifier in the snapshot does not break the lookup.
    QList<NoteFingerprint> duplicated = snapshot;
    // Both entries are equal, so the note matches whichever of them the lookup finds.
    duplicated.append(snapshot.front());
    EXPECT_TRUE(notesChangedSince(duplicated, before).isEmpty());
    // An empty snapshot leaves nothing to compare with, so no range is reported although the song
    // has notes.
    EXPECT_TRUE(changedTimeRangesSince({}, after, secondsAt).isEmpty());
}

} // namespace
} // namespace orvel

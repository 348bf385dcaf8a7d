/*
 * Builds small songs in memory and checks what MusicDocument derives from them: which tracks
 * sound, which are sung or left out, what an excerpt holds and how long a bar is. track() and
 * song() make most of the inputs, so a test states just the flags, note count and voice it depends
 * on. Many expected results are indices into the list given to song(), so reordering the tracks in
 * a test changes its answers. The tests share no state and can run in any order.
 */
#include "model/music_document.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The notes lie end to end, 480 ticks each at pitch 60: with three notes they start at 0, 480 and
// 960 and the track ends at 1440. Zero notes gives an empty track, and the default empty voice
// makes it a voiceless one.
MusicTrack track(bool muted, bool solo, int notes = 1, const QString &voice = {})
{
    MusicTrack t;
    t.isMuted = muted;
    t.isSolo = solo;
    t.characterName = voice;
    for (int i = 0; i < notes; ++i)
        t.notes.append(NoteEvent(i * 480, 480, 60));
    return t;
}

// Replaces the one track a new document starts with, so song({}) has no tracks at all.
MusicDocument song(QList<MusicTrack> tracks)
{
    MusicDocument document;
    document.tracks = std::move(tracks);
    return document;
}

TEST(MusicDocumentTest, NewDocumentDefaults)
{
    const MusicDocument document;
    EXPECT_EQ(document.schemaVersion, 1);
    EXPECT_EQ(document.title, QStringLiteral("Untitled"));
    EXPECT_EQ(document.ppq, 480);
    // The size checks are ASSERTs because first() on an empty list is not allowed: the test has to
    // stop here instead of reading a track that does not exist.
    ASSERT_EQ(document.tracks.size(), 1);
    const MusicTrack &first = document.tracks.first();
    EXPECT_EQ(first.name, QStringLiteral("Track 1"));
    EXPECT_EQ(first.colorHex, QStringLiteral("#85C0B7"));
    EXPECT_EQ(first.colorHex, MusicTrack::defaultColorHex());
    EXPECT_DOUBLE_EQ(first.volume, 1.0);
    EXPECT_TRUE(first.notes.isEmpty());
    ASSERT_EQ(document.tempoMap.size(), 1);
    EXPECT_DOUBLE_EQ(document.tempoMap.first().bpm, 120.0);
    ASSERT_EQ(document.timeSignatures.size(), 1);
    EXPECT_EQ(document.timeSignatures.first().numerator, 4);
    EXPECT_EQ(document.timeSignatures.first().denominator, 4);
    ASSERT_EQ(document.keySignatures.size(), 1);
    EXPECT_EQ(document.keySignatures.first().fifths, 0);
    EXPECT_FALSE(document.madeAsNewProject);
    EXPECT_NE(MusicDocument().tracks.first().id, first.id); // fresh ids
}

// The song keeps any title; where it is shown, at most 256 user-perceived
// characters of it and "…". A character of several code points (a kana
// with its voicing mark, a family emoji) is never cut through.
TEST(MusicDocumentTest, AShownTitleIsAtMost256CharactersOfIt)
{
    // The voiced kana takes two QChars and the family eight (three surrogate pairs and two
    // joiners). A limit counted in QChars would stop after 128 kana or 32 families instead of 256.
    const QString voiced = QStringLiteral("か\u3099");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString ellipsis(QChar(0x2026));
    // In the last case the "x" is one character and each family another, 257 together, so 255
    // families fit beside the "x" before the ellipsis. A title of exactly 256 characters gets no
    // ellipsis.
    const struct {
        const char *what;
        QString title;
        QString shown;
    } cases[] = {
        {"short", QStringLiteral("ふるさと"), QStringLiteral("ふるさと")},
        {"empty", QString(), QString()},
        {"exactly 256", QString(256, QLatin1Char('a')), QString(256, QLatin1Char('a'))},
        {"257", QString(257, QLatin1Char('a')), QString(256, QLatin1Char('a')) + ellipsis},
        {"voiced kana", voiced.repeated(300), voiced.repeated(256) + ellipsis},
        {"joined emoji", family.repeated(256), family.repeated(256)},
        {"joined emoji past the limit", QStringLiteral("x") + family.repeated(256), QStringLiteral("x") + family.repeated(255) + ellipsis},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MusicDocument::shownTitle(c.title), c.shown) << c.what;

    // Over 16 million characters: the shown title is still 256 of them plus the ellipsis, 257
    // QChars, since 歌 takes a single QChar.
    const QString huge(16 << 20, QChar(u'歌'));
    const QString shown = MusicDocument::shownTitle(huge);
    EXPECT_EQ(shown.size(), 257);
    EXPECT_TRUE(shown.startsWith(QString(256, QChar(u'歌'))));
}

TEST(MusicDocumentTest, MutedSoloNeitherSoundsNorSilencesOthers)
{
    // Track 0 is both muted and solo, and mute wins. Track 2 is an unmuted solo, which is what
    // silences the plain track 1.
    const MusicDocument document =
        song({track(true, true), track(false, false), track(false, true)});
    EXPECT_FALSE(document.isTrackAudible(document.tracks[0]));
    EXPECT_FALSE(document.isTrackAudible(document.tracks[1]));
    EXPECT_TRUE(document.isTrackAudible(document.tracks[2]));

    // The only solo is muted here, so no solo is in force and the plain tracks sound.
    const MusicDocument onlyMutedSolo =
        song({track(true, true), track(false, false), track(false, false)});
    EXPECT_TRUE(onlyMutedSolo.isTrackAudible(onlyMutedSolo.tracks[1]));
    EXPECT_TRUE(onlyMutedSolo.isTrackAudible(onlyMutedSolo.tracks[2]));
    // The track asked about comes from another song. It is neither muted nor silenced by a solo
    // here, so its empty note list alone makes the answer false.
    EXPECT_FALSE(onlyMutedSolo.isTrackAudibleWithNotes(song({track(false, false, 0)}).tracks[0]));
}

TEST(MusicDocumentTest, VoicedAndSingingTracks)
{
    // The flag says whether muted tracks count: with true the muted track 1 joins track 3. Track 2
    // has a voice but no notes and is absent either way.
    const MusicDocument document = song({track(false, false, 1), track(true, false, 1, "A"),
                                         track(false, false, 0, "B"), track(false, false, 1, "C")});
    EXPECT_EQ(document.voicedTrackIndices(true), (QList<qsizetype>{1, 3}));
    EXPECT_EQ(document.voicedTrackIndices(false), (QList<qsizetype>{3}));
    // Track 0 is preferred and audible with notes, yet the audible voiced track 3 goes before it
    // because track 0 has no voice.
    EXPECT_EQ(document.singingTrackIndex(0), 3);

    const MusicDocument unvoiced =
        song({track(false, false, 0), track(false, false, 1), track(false, false, 1)});
    EXPECT_EQ(unvoiced.singingTrackIndex(2), 2);  // the preferred track when usable
    EXPECT_EQ(unvoiced.singingTrackIndex(0), 1);  // no notes there: first audible with notes
    EXPECT_EQ(unvoiced.singingTrackIndex(99), 1); // outside the list
    EXPECT_EQ(song({}).singingTrackIndex(0), std::nullopt);
}

TEST(MusicDocumentTest, SynthesisTrackIndices)
{
    // The only voiced track is muted and an unvoiced audible track has notes:
    // the single-track rule applies.
    const MusicDocument mutedVoice = song({track(true, false, 1, "A"), track(false, false, 1)});
    EXPECT_EQ(mutedVoice.synthesisTrackIndices(false, 0), (QList<qsizetype>{1}));

    // Two voiced tracks, one muted: both.
    const MusicDocument twoVoices =
        song({track(true, false, 1, "A"), track(false, false, 1, "B"), track(false, false, 1)});
    // Once one voiced track is audible, the muted voiced ones are included too. In the case above
    // no voiced track was audible, so the muted one was passed over. The current track 2 has no
    // voice and adds nothing.
    EXPECT_EQ(twoVoices.synthesisTrackIndices(false, 2), (QList<qsizetype>{0, 1}));

    // Current only.
    EXPECT_EQ(twoVoices.synthesisTrackIndices(true, 2), (QList<qsizetype>{2}));
    // An index outside the list gives an empty result here; it does not fall back to another
    // track.
    EXPECT_EQ(twoVoices.synthesisTrackIndices(true, 7), (QList<qsizetype>{}));

    // Everything muted, nothing voiced: the current track when it has notes.
    const MusicDocument allMuted = song({track(true, false, 1), track(true, false, 1)});
    EXPECT_EQ(allMuted.synthesisTrackIndices(false, 1), (QList<qsizetype>{1}));
    // Without a valid current track the choice falls to track 0, the first with notes, even though
    // it is muted.
    EXPECT_EQ(allMuted.synthesisTrackIndices(false, -1), (QList<qsizetype>{0}));
    EXPECT_EQ(song({track(false, false, 0)}).synthesisTrackIndices(false, 0), QList<qsizetype>{});
}

// A mixdown of all tracks names the audible tracks with notes it does not
// sing; the selected-track kinds sing the current track by choice and name none.
TEST(MusicDocumentTest, LeftOutTracksAreTheAudibleOnesWithNotesThatAreNotSung)
{
    QList<MusicTrack> tenVoiceless;
    for (int i = 0; i < 10; ++i)
        tenVoiceless.append(track(false, false, 1));
    // A voiceless track whose only note lies past bar 2, in a range of bar 1.
    MusicTrack late = track(false, false, 0);
    // A default bar is 4 × 480 = 1920 ticks, so this note starts at 5760, the beginning of the
    // fourth bar. The excerpt below drops it and leaves its track in the song without notes.
    late.notes.append(NoteEvent(1920 * 3, 480, 62));
    const MusicDocument ranged = song({track(false, false, 1, "A"), late}).excerpt(0, 1920);

    // Each expected list is the audible tracks with notes minus the ones synthesis picks. With
    // "the voiced track muted", no voiced track is audible and the current track 0 is muted, so
    // track 1 is sung and only track 2 is left out; track 0 is not named because it does not
    // sound. With the fourth of ten voiceless tracks current, index 3 is sung and so missing from
    // the list.
    const struct {
        const char *what;
        MusicDocument document;
        bool currentOnly;
        qsizetype current;
        QList<qsizetype> leftOut;
    } cases[] = {
        {"a voiced and a voiceless track", song({track(false, false, 1, "A"), track(false, false, 1)}), false, 0, {1}},
        {"ten voiceless tracks: one is sung", song(tenVoiceless), false, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"ten voiceless tracks, the fourth current", song(tenVoiceless), false, 3, {0, 1, 2, 4, 5, 6, 7, 8, 9}},
        {"a muted voiceless track", song({track(false, false, 1, "A"), track(true, false, 1)}), false, 0, {}},
        {"a voiceless track silenced by a solo", song({track(false, true, 1, "A"), track(false, false, 1)}), false, 0, {}},
        {"the voiced track muted", song({track(true, false, 1, "A"), track(false, false, 1), track(false, false, 1)}), false, 0, {2}},
        {"a voiceless track without notes", song({track(false, false, 1, "A"), track(false, false, 0)}), false, 0, {}},
        {"a range that leaves the voiceless track without notes", ranged, false, 0, {}},
        {"the selected track only", song({track(false, false, 1, "A"), track(false, false, 1)}), true, 0, {}},
        {"the selected voiceless track only", song({track(false, false, 1, "A"), track(false, false, 1)}), true, 1, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.document.leftOutTrackIndices(c.currentOnly, c.current), c.leftOut) << c.what;
}

TEST(MusicDocumentTest, AllMutedAndUnmuteCandidate)
{
    // One unmuted track with notes is enough: nothing needs unmuting, so there is no candidate
    // although track 0 is muted.
    const MusicDocument someUnmuted = song({track(true, false, 1), track(false, false, 1)});
    EXPECT_FALSE(someUnmuted.allNoteTracksMuted());
    EXPECT_EQ(someUnmuted.unmuteCandidateIndex(0), std::nullopt);

    // A muted track without notes does not count, and a song with no notes at all answers false,
    // not true by default.
    const MusicDocument noNotes = song({track(true, false, 0)});
    EXPECT_FALSE(noNotes.allNoteTracksMuted());
    EXPECT_EQ(noNotes.unmuteCandidateIndex(0), std::nullopt);

    // Track 0 is unmuted but empty, so it does not prevent the answer that all tracks with notes
    // are muted.
    const MusicDocument muted =
        song({track(false, false, 0), track(true, false, 1), track(true, false, 1)});
    EXPECT_TRUE(muted.allNoteTracksMuted());
    EXPECT_EQ(muted.unmuteCandidateIndex(2), 2);
    EXPECT_EQ(muted.unmuteCandidateIndex(0), 1); // no notes there
}

TEST(MusicDocumentTest, ExcerptKeepsNotesInPlaceAndCutsAtTheEnd)
{
    MusicTrack t = track(false, false, 0);
    // One note for each edge of the range 960 to 1920. The first sounds until 1380 but starts
    // before the range and is dropped whole; the second starts inside and is shortened to 1920 -
    // 1800 = 120; the third starts exactly at the end, which is excluded.
    t.notes = {NoteEvent(900, 480, 60), NoteEvent(1800, 480, 62), NoteEvent(1920, 480, 64)};
    MusicDocument document = song({t, track(false, false, 0)});
    document.madeAsNewProject = true;

    const MusicDocument cut = document.excerpt(960, 1920);
    ASSERT_EQ(cut.tracks.size(), 2);
    ASSERT_EQ(cut.tracks[0].notes.size(), 1);
    EXPECT_EQ(cut.tracks[0].notes[0].tick, 1800);
    EXPECT_EQ(cut.tracks[0].notes[0].duration, 120);
    EXPECT_EQ(cut.tracks[0].notes[0].id, t.notes[1].id);
    EXPECT_TRUE(cut.madeAsNewProject);
    EXPECT_EQ(document.tracks[0].notes.size(), 3); // the original is untouched

    // A reversed range still keeps the tracks, so track indices stay valid, but no notes.
    const MusicDocument reversed = document.excerpt(1920, 960);
    ASSERT_EQ(reversed.tracks.size(), 2);
    EXPECT_TRUE(reversed.tracks[0].notes.isEmpty());
}

TEST(MusicDocumentTest, DocumentWithTrack)
{
    MusicDocument document = song({track(false, false, 1), track(false, false, 2)});
    document.tempoMap = {TempoEvent{0, 90.0}};
    const MusicDocument second = document.documentWithTrack(1);
    ASSERT_EQ(second.tracks.size(), 1);
    EXPECT_EQ(second.tracks[0].id, document.tracks[1].id);
    // An invalid index gives a song without tracks, while song-wide data such as the tempo map is
    // still carried over.
    const MusicDocument none = document.documentWithTrack(-1);
    EXPECT_TRUE(none.tracks.isEmpty());
    ASSERT_EQ(none.tempoMap.size(), 1);
    EXPECT_DOUBLE_EQ(none.tempoMap[0].bpm, 90.0);
}

TEST(MusicDocumentTest, EndTick)
{
    EXPECT_EQ(song({track(false, false, 0)}).endTick(), 0);
    // The end is the latest note end in any track: 3 × 480 = 1440 from the first, not 480 from the
    // last.
    EXPECT_EQ(song({track(false, false, 3), track(false, false, 1)}).endTick(), 1440);
}

TEST(MusicDocumentTest, TicksPerBarUsesTheEarliestSignatureWhateverTheStoredOrder)
{
    MusicDocument document;
    document.timeSignatures = {TimeSignatureEvent{3840, 3, 4}, TimeSignatureEvent{0, 6, 8}};
    EXPECT_EQ(document.ticksPerBar(), 1440); // 6/8, not the 3/4 listed first
    document.timeSignatures.clear();
    // Without any signature a bar counts as 4/4: 4 × 480 = 1920 ticks.
    EXPECT_EQ(document.ticksPerBar(), 1920);
    document.timeSignatures = {TimeSignatureEvent{0, 4, 0}}; // assigned directly
    EXPECT_EQ(document.ticksPerBar(), 1920);                 // sanitised, no division by 0
    document.ppq = std::numeric_limits<int64_t>::max();
    // The plain product 64 × 4 × ppq would be 256 times the largest int64, so only a positive
    // result is asked for, not an exact one.
    document.timeSignatures = {TimeSignatureEvent{0, 64, 1}};
    EXPECT_GE(document.ticksPerBar(), 1); // no overflow
}

TEST(MusicDocumentTest, CopyingSharesNoteListsUntilOneChanges)
{
    MusicDocument document = song({track(false, false, 100), track(false, false, 100)});
    const MusicDocument copy = document;
    // Writing through the non-const list detaches track 0's notes from the copy, which must still
    // read 60.
    document.tracks[0].notes[0].pitch = 70;
    EXPECT_EQ(copy.tracks[0].notes[0].pitch, 60);
    // The untouched track still shares its list with the copy.
    const MusicDocument &edited = document;
    // Equal addresses mean both documents read the same stored note, which comparing values could
    // not show.
    EXPECT_EQ(&copy.tracks[1].notes.at(0), &edited.tracks[1].notes.at(0));
    EXPECT_NE(&copy.tracks[0].notes.at(0), &edited.tracks[0].notes.at(0));
}

} // namespace
} // namespace orvel

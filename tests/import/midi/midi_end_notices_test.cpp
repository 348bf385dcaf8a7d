/*
 * Checks the notices that a MIDI import attaches for unreadable lyrics, missing note-offs, damaged
 * data, unusable or SMPTE time divisions, and texts that may be lyrics. Each test builds a file in
 * memory, parses it with endParsed, fetches a notice by its key and compares the notice's places
 * with ticks, texts or note ids. Most of what is checked is where a notice points, since that is
 * what takes the user to the right spot.
 */
#include "import/midi/midi_end_notices.h"

#include "import/midi/midi_file_parser.h"
#include "import/midi/smf_builder.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::smfFile;
using test::SmfTrack;

MusicDocument endParsed(const QByteArray &bytes)
{
    const MIDIImportResult result = MIDIFileParser::parse(bytes, QStringLiteral("song"), false);
    EXPECT_TRUE(result.ok());
    return result.document.value_or(MusicDocument{});
}

// Returns the first notice with the key, or null if there is none, so callers assert the pointer
// before using it. It points into the document's own list and is valid only while that document
// lives unchanged.
const ImportNotice *noticeOf(const MusicDocument &document, const char *key)
{
    for (const ImportNotice &notice : document.importNotices) {
        if (notice.kind.key == QLatin1StringView(key))
            return &notice;
    }
    return nullptr;
}

TEST(MIDIEndNoticesTest, UnreadableLyricsAreTakenOutOfTheirNotes)
{
    SmfTrack track;
    // A lone 0x82 is a lead byte without its second byte, so it cannot be decoded as text.
    track.note(0, 480, 60).lyricBytes(0, QByteArray("\x82", 1));
    track.note(480, 480, 62)
        .lyricBytes(480, QByteArray("\x82", 1))
        .lyricBytes(480, QByteArray("\x82", 1));
    track.note(960, 480, 64).lyric(960, QStringLiteral("う"));
    const MusicDocument document = endParsed(smfFile(0, {track}));
    const NoteList &notes = document.tracks[0].notes;
    EXPECT_EQ(notes[0].lyric, QString());
    EXPECT_EQ(notes[1].lyric, QString());
    EXPECT_EQ(notes[2].lyric, QStringLiteral("う"));
    const ImportNotice *unreadable = noticeOf(document, "midiLyricUnreadable");
    ASSERT_TRUE(unreadable);
    ASSERT_EQ(unreadable->places.size(), 2);
    EXPECT_EQ(unreadable->places[0].noteID, notes[0].id);
    EXPECT_EQ(unreadable->places[0].count, 1);
    EXPECT_EQ(unreadable->places[1].count, 2); // two combined on one note
    // Places go by note and counts by lyric event: one failure on the first note and two on the
    // second give two places and a count of 3.
    EXPECT_EQ(unreadable->count, 3);
}

TEST(MIDIEndNoticesTest, MissingNoteOffsAreReportedOffTheDrumChannel)
{
    SmfTrack track;
    // Keys 69 and 36 are started and never ended, but 36 is on the drum channel and is left out.
    // Only key 69, shown as A4, remains.
    track.noteOn(0, 69, 1).noteOn(0, 36, 9).note(480, 480, 60, 1).note(480, 480, 38, 9);
    const MusicDocument document = endParsed(smfFile(1, {SmfTrack(), track}));
    const ImportNotice *missing = noticeOf(document, "midiMissingNoteOff");
    ASSERT_TRUE(missing);
    ASSERT_EQ(missing->places.size(), 1);
    EXPECT_EQ(missing->places[0].text, QStringLiteral("A4"));
}

TEST(MIDIEndNoticesTest, DamageAndDivisionNoticesPointAtTheFirstNote)
{
    // A data byte before any status at tick 0: damage at the first note.
    QByteArray file =
        smfFile(1,
                {SmfTrack().note(240, 480, 60), SmfTrack().raw(0, QByteArray("\x3C\x64", 2)),
                 SmfTrack().raw(960, QByteArray("\x3C\x64", 2))},
                0);
    // The division of 0 passed to smfFile is what raises midiBrokenDivision further down.
    const MusicDocument document = endParsed(file);
    // Filed by the note at tick 0, the first place lands on that note's track.
    QList<ImportNotice::Place> damage;
    for (const ImportNotice &notice : document.importNotices) {
        if (notice.kind.key == u"midiFileDamaged")
            damage += notice.places;
    }
    // The note lasts from 240 to 720. Damage at tick 0 comes before it and still names it, as the
    // first note to follow; damage at 960 has no note after it and keeps only its tick.
    ASSERT_EQ(damage.size(), 2);
    EXPECT_EQ(damage[0].noteID, document.tracks[0].notes[0].id);
    EXPECT_EQ(damage[0].tick, 0);
    EXPECT_FALSE(damage[1].noteID);
    EXPECT_EQ(damage[1].tick, 960);
    const ImportNotice *division = noticeOf(document, "midiBrokenDivision");
    ASSERT_TRUE(division);
    EXPECT_EQ(division->places[0].tick, 240);
    EXPECT_EQ(division->places[0].noteID, document.tracks[0].notes[0].id);

    // In 0xE728 the high byte is -25, for 25 frames a second, and the low byte gives 40 ticks a
    // frame, so 1000 file ticks last one second. At 120 BPM and 480 ticks a quarter, one second is
    // 960 ticks, the place expected below.
    const MusicDocument smpte = endParsed(smfFile(0, {SmfTrack().note(1000, 500, 60)}, 0xE728));
    const ImportNotice *seconds = noticeOf(smpte, "smpteMIDI");
    ASSERT_TRUE(seconds);
    EXPECT_EQ(seconds->places[0].tick, 960);
}

// Offered text lyrics bring "ー" to the lyric-less notes that follow them,
// as reading MIDI lyrics would; the offer's first button says so too.
TEST(MIDIEndNoticesTest, ReadingTextsAsLyricsAlsoSetsTheirContinuations)
{
    SmfTrack track;
    for (int i = 0; i < 20; ++i)
        track.note(i * 480, 480, 60 + i % 5);
    // The three texts fall on notes 0, 2 and 4 of twenty.
    track.text(0, QStringLiteral("さ"))
        .text(960, QStringLiteral("く"))
        .text(1920, QStringLiteral("ら"));
    const MusicDocument document = endParsed(smfFile(0, {track}));
    const ImportNotice *offer = noticeOf(document, "midiTextNotLyrics");
    ASSERT_TRUE(offer);
    ASSERT_EQ(offer->places.size(), 3);
    const NoteList &notes = document.tracks[0].notes;
    EXPECT_TRUE(notes[1].lyric.isEmpty()); // the song itself is unchanged
    const QList<SuggestionAction> &readAsLyrics = offer->places[0].fixes[0];
    ASSERT_EQ(readAsLyrics.size(), 2);
    const auto *marks = readAsLyrics[1].as<SuggestionAction::SetLyrics>();
    ASSERT_TRUE(marks);
    QList<QUuid> marked;
    for (const NoteLyricEdit &edit : marks->edits) {
        EXPECT_EQ(edit.lyric, QStringLiteral("ー"));
        marked.append(edit.id);
    }
    QList<QUuid> expected;
    // Notes 2 and 4 have texts of their own and note 0 comes first, so the remaining seventeen get
    // the mark, in note order.
    for (int i = 1; i < 20; ++i) {
        if (i != 2 && i != 4)
            expected.append(notes[i].id);
    }
    EXPECT_EQ(marked, expected);
    EXPECT_EQ(offer->places[1].fixes[0].size(), 1); // only the first place carries them
}

TEST(MIDIEndNoticesTest, PlaceTextsShowAQuestionMarkForUnreadableCharacters)
{
    // A lyric that could not be decoded, in a rest: its notice text is "?".
    SmfTrack track;
    // The bad lyric at 2000 lies between the first note's end at 480 and the next start at 5000,
    // so no note can take it.
    track.note(0, 480, 60).lyric(0, QStringLiteral("あ")).lyricBytes(2000, QByteArray("\x82", 1));
    track.note(5000, 480, 60);
    const MusicDocument document = endParsed(smfFile(0, {track}));
    const ImportNotice *rest = noticeOf(document, "lyricOnRest");
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->places[0].text, QStringLiteral("?"));
}

} // namespace
} // namespace orvel

/*
 * Checks how MIDIFileReader turns the bytes of a Standard MIDI File into records, and which error
 * it gives when it can't. The tests build input with the smf_builder helpers, or byte by byte
 * where the file has to be malformed, then pass it through readBytes when an error is expected and
 * through readOk when records are. Damage inside a file that still yields a track is expected as
 * ticks in damageTicks beside the music that was read, not as an error. The reader also writes to
 * the MusicDocument it is given, so tests that look at ppq or import notices pass their own.
 */
#include "import/midi/midi_file_reader.h"

#include "import/midi/smf_builder.h"
#include "model/music_document.h"
#include "model/ticks.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::smfFile;
using test::SmfTrack;
using Kind = MIDIParseError::Kind;

// The scratch document stands in when a test cares only about the result. Both arms of the
// conditional are lvalues, so the caller's own document is handed on without a copy and shows what
// the reader wrote to it.
MIDIFileReader::Result readBytes(const QByteArray &bytes, MusicDocument *document = nullptr)
{
    MusicDocument scratch;
    return MIDIFileReader::read(bytes, document ? *document : scratch);
}

// Uses EXPECT because gtest's ASSERT macros only work in functions that return void. After a
// failed read the caller therefore goes on with empty records, which is why many tests assert the
// number of tracks before they index into them.
MIDIFileRecords readOk(const QByteArray &bytes, MusicDocument *document = nullptr)
{
    MIDIFileReader::Result result = readBytes(bytes, document);
    EXPECT_TRUE(result.records) << "error " << int(result.error.value_or(MIDIParseError{}).kind);
    return result.records.value_or(MIDIFileRecords{});
}

// Tuples are start tick, duration, pitch. The order of track.notes is kept, so comparing against a
// literal list also checks the order of the notes.
QList<std::tuple<int64_t, int64_t, int64_t>> notesOf(const MIDIRawTrack &track)
{
    QList<std::tuple<int64_t, int64_t, int64_t>> notes;
    for (const NoteEvent &note : track.notes)
        notes.append({note.tick, note.duration, note.pitch});
    return notes;
}

TEST(MIDIFileReaderTest, FilesThatAreNotReadableMIDIGiveTheirError)
{
    const QByteArray oneTrack = SmfTrack().note(0, 480, 60).chunk();
    struct Case {
        const char *name;
        QByteArray bytes;
        Kind kind;
    };
    // Too few bytes gives unexpectedEOF, while enough bytes with the wrong content gives
    // invalidHeader: the text has 20 bytes, more than the 14 of a normal header chunk. Literals
    // with embedded zeros carry an explicit length, since a QByteArray built from a plain C string
    // stops at the first zero. In the cut RMID, the INFO chunk claims 0x40 = 64 bytes but only two
    // follow, so no data chunk can be reached.
    const Case cases[] = {
        {"three bytes", QByteArray("MTh"), Kind::unexpectedEOF},
        {"empty file", QByteArray(), Kind::unexpectedEOF},
        {"a text file", QByteArray("just twenty bytes!!!"), Kind::invalidHeader},
        {"header shorter than 6", test::header(0, 1, 480, 5) + oneTrack, Kind::invalidHeader},
        {"format 2", test::header(2, 1, 480) + oneTrack, Kind::unsupportedFormat},
        {"header cut", test::header(0, 1, 480).left(10), Kind::unexpectedEOF},
        {"header extra bytes cut", test::header(0, 1, 480, 40) + QByteArray(4, '\0'),
         Kind::unexpectedEOF},
        {"first chunk cut before its header ends", test::header(0, 1, 480) + "MTrk\0",
         Kind::unexpectedEOF},
        {"RIFF that is not RMID",
         QByteArray("RIFF\x04\0\0\0WAVE", 12) + smfFile(0, {SmfTrack().note(0, 1, 60)}),
         Kind::invalidHeader},
        {"RMID cut before its data chunk", QByteArray("RIFF\x10\0\0\0RMIDINFO\x40\0\0\0ab", 22),
         Kind::invalidHeader},
    };
    for (const Case &c : cases) {
        const MIDIFileReader::Result result = readBytes(c.bytes);
        // Must stop the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(result.error) << c.name;
        EXPECT_EQ(result.error->kind, c.kind) << c.name;
        EXPECT_FALSE(result.records) << c.name;
    }
}

TEST(MIDIFileReaderTest, RmidWrapperIsReadFromWhatTheFileHolds)
{
    const QByteArray smf = smfFile(0, {SmfTrack().note(0, 480, 60).note(480, 480, 62)});
    // The second value is far larger than the few bytes in the file. Both must give the same
    // notes, so a wrong declared size can't hide or cut the music.
    for (const std::optional<uint32_t> declared :
         {std::optional<uint32_t>(), std::optional<uint32_t>(1'000'000)}) {
        const MIDIFileRecords records = readOk(test::rmidFile(smf, declared));
        ASSERT_EQ(records.tracks.size(), 1);
        EXPECT_EQ(notesOf(records.tracks[0]),
                  (QList<std::tuple<int64_t, int64_t, int64_t>>{{0, 480, 60}, {480, 480, 62}}));
    }
}

TEST(MIDIFileReaderTest, DivisionGivesTicksPerQuarterAndTheSmpteScale)
{
    struct Case {
        int division;
        int64_t ppq;
        std::optional<double> scale;
        bool broken;
        bool smpte;
    };
    // In an SMPTE division the high byte is the negative frame rate and the low byte the ticks per
    // frame: 0xE7 is -25 and 0x28 is 40, so 1000 file ticks per second. The song has 960 ticks per
    // second at 480 per quarter and 120 BPM, which makes the scale 960 / 1000 = 0.96. Where the
    // division is broken, ppq falls back to 480 and there is no scale.
    const Case cases[] = {
        {96, 96, std::nullopt, false, false},
        {0, 480, std::nullopt, true, false},
        {0xE728, 480, 0.96, false, true}, // 25 frames per second, 40 ticks per frame
        {0xE350, 480, 960.0 / (30000.0 / 1001.0 * 80.0), false, true}, // 29.97 frames per second
        {0xE700, 480, std::nullopt, true, false}, // no ticks per frame: like a division of 0
    };
    for (const Case &c : cases) {
        MusicDocument document;
        const MIDIFileRecords records =
            readOk(smfFile(0, {SmfTrack().note(1000, 100, 60)}, c.division), &document);
        EXPECT_EQ(records.ppq, c.ppq) << c.division;
        EXPECT_EQ(document.ppq, c.ppq) << c.division;
        EXPECT_EQ(records.brokenDivision, c.broken) << c.division;
        EXPECT_EQ(records.smpteDivision, c.smpte) << c.division;
        // Both optionals have to agree before the scale is dereferenced below, where only c.scale
        // is tested.
        ASSERT_EQ(records.tickScale.has_value(), c.scale.has_value()) << c.division;
        if (c.scale) {
            EXPECT_DOUBLE_EQ(*records.tickScale, *c.scale);
        }
    }
    // Start and duration are both scaled: 1000 * 0.96 = 960 and 500 * 0.96 = 480.
    const MIDIFileRecords smpte = readOk(smfFile(0, {SmfTrack().note(1000, 500, 60)}, 0xE728));
    EXPECT_EQ(notesOf(smpte.tracks[0]),
              (QList<std::tuple<int64_t, int64_t, int64_t>>{{960, 480, 60}}));
}

TEST(MIDIFileReaderTest, SmpteFilesIgnoreTheirTempoEvents)
{
    // SMPTE ticks are fixed fractions of a second, so a tempo must not change their timing again.
    // The event here would otherwise be read as 240 BPM.
    const MIDIFileRecords records =
        readOk(smfFile(0, {SmfTrack().tempo(0, 250'000).note(0, 40, 60)}, 0xE728));
    EXPECT_TRUE(records.tempoEvents.isEmpty());
}

TEST(MIDIFileReaderTest, NoteOnsAndOffsPairOldestFirst)
{
    SmfTrack track;
    track.noteOn(0, 60).noteOn(100, 60).noteOff(200, 60).noteOff(300, 60); // the same key twice
    track.noteOn(400, 64).noteOn(500, 64, 0, 0);                           // velocity 0 ends it
    const MIDIFileRecords records = readOk(smfFile(0, {track}));
    const MIDIRawTrack &raw = records.tracks[0];
    // The note-off at 200 ends the note from 0 and the one at 300 ends the note from 100, so both
    // last 200 ticks. Pairing the newest first would give 300 and 100 instead.
    EXPECT_EQ(notesOf(raw), (QList<std::tuple<int64_t, int64_t, int64_t>>{
                                {0, 200, 60}, {100, 200, 60}, {400, 100, 64}}));
    EXPECT_EQ(raw.onOrder, (QList<int64_t>{0, 1, 2}));
    EXPECT_TRUE(records.missingNoteOffs.isEmpty());
}

TEST(MIDIFileReaderTest, RunningStatusSurvivesMetaAndSysexEvents)
{
    // 0x90 60 100, delta, 62 100 (running status), with a meta or sysex event between.
    const QByteArray between[] = {QByteArray(), QByteArray("\x00\xFF\x01\x01x", 5),
                                  QByteArray("\x00\xF0\x02\x01\xF7", 5)};
    // The empty entry is the plain running-status case. With the other two, the reader has to keep
    // status 0x90 across the event, although the file standard lets meta and sysex events cancel
    // it.
    for (const QByteArray &middle : between) {
        QByteArray data("\x00\x90\x3C\x64", 4);
        data += middle;
        data += QByteArray("\x10\x3E\x64", 3);                 // note on 62 by running status
        // After 0x60 = 96 ticks, an explicit note-off for 60 changes the running status to 0x80,
        // and the release of 62 relies on that.
        data += QByteArray("\x60\x80\x3C\x40\x00\x3E\x40", 7); // both released
        data += QByteArray("\x00\xFF\x2F\x00", 4);
        QByteArray file = test::header(0, 1, 480) + "MTrk";
        // Chunk lengths are four bytes, big-endian. Three zeros and one char are enough only while
        // data stays below 256 bytes; here it has at most 23.
        file += QByteArray("\0\0\0", 3) + char(data.size()) + data;
        const MIDIFileRecords records = readOk(file);
        EXPECT_EQ(records.tracks[0].notes.size(), 2) << middle.toHex().toStdString();
        EXPECT_TRUE(records.damageTicks.isEmpty());
    }
}

TEST(MIDIFileReaderTest, DataByteWithoutStatusCutsOnlyItsChunk)
{
    // The chunk opens with a delta time of 10 and then 0x3C, a data byte with no earlier status to
    // run on. The damage is therefore placed at tick 10, and the second track must still be read
    // in full.
    const SmfTrack broken = SmfTrack().raw(10, QByteArray("\x3C\x64", 2));
    const SmfTrack good = SmfTrack().note(0, 480, 67);
    const MIDIFileRecords records = readOk(smfFile(1, {broken, good}));
    ASSERT_EQ(records.tracks.size(), 2);
    EXPECT_TRUE(records.tracks[0].notes.isEmpty());
    EXPECT_EQ(records.damageTicks, QList<int64_t>{10});
    EXPECT_EQ(records.tracks[1].notes.size(), 1);
}

TEST(MIDIFileReaderTest, OpenNotesEndAtTheNextStartTheChunkEndOrAfterOneBeat)
{
    struct Case {
        const char *name;
        SmfTrack track;
        int64_t duration;
    };
    // Each track leaves pitch 60 open from tick 0. In the second case the other note starts at the
    // same tick, so it doesn't count as later and the last event at 900 sets the end. In the third
    // the chunk ends at 59, just under 480 / 8 = 60, so the note gets a whole beat of 480 instead
    // of a very short length.
    const Case cases[] = {
        {"a later note-on of the same channel", SmfTrack().noteOn(0, 60).note(300, 100, 64), 300},
        {"no later note-on: the chunk's last tick",
         SmfTrack().noteOn(0, 60).note(0, 100, 64).raw(900, QByteArray("\xFF\x01\x01x", 4)), 900},
        {"less than an eighth of a beat before the end: one beat",
         SmfTrack().noteOn(0, 60).raw(59, QByteArray("\xFF\x01\x01x", 4)), 480},
    };
    for (const Case &c : cases) {
        const MIDIFileRecords records = readOk(smfFile(0, {c.track}));
        const MIDIRawTrack &raw = records.tracks[0];
        ASSERT_EQ(records.missingNoteOffs.size(), 1) << c.name;
        // The open note is looked up by its id, so the test doesn't depend on where it stands
        // among the track's notes.
        const auto open =
            std::find_if(raw.notes.cbegin(), raw.notes.cend(),
                         [&](const NoteEvent &n) { return n.id == records.missingNoteOffs[0].id; });
        ASSERT_NE(open, raw.notes.cend()) << c.name;
        EXPECT_EQ(open->pitch, 60) << c.name;
        EXPECT_EQ(open->duration, c.duration) << c.name;
    }
}

TEST(MIDIFileReaderTest, MissingTrackChunksAreDamageAtTheLatestTrackEnd)
{
    // The header declares three tracks but only two follow. The damage goes to the later of the
    // two ends, 700 and 1200.
    const MIDIFileRecords records =
        readOk(smfFile(1, {SmfTrack().note(0, 700, 60), SmfTrack().note(0, 1200, 62)}, 480, 3));
    EXPECT_EQ(records.tracks.size(), 2);
    EXPECT_EQ(records.damageTicks, QList<int64_t>{1200});
}

TEST(MIDIFileReaderTest, ExtraTrackChunksAreReadAndUnknownChunksSkipped)
{
    const QByteArray unknown("XFIL\0\0\0\x02zz", 10); // an unknown chunk that fits
    // The header declares two tracks. The unknown chunk between them is skipped by its length and
    // doesn't use up the count.
    QByteArray file = test::header(1, 2, 480) + SmfTrack().note(0, 10, 60).chunk();
    file += unknown + SmfTrack().note(0, 10, 62).chunk();
    file += SmfTrack().note(0, 10, 64).chunk();           // beyond the declared count
    file += unknown + SmfTrack().note(0, 10, 65).chunk(); // after that, only track chunks
    const MIDIFileRecords records = readOk(file);
    // The track with pitch 64 is read because it directly follows the declared ones. The unknown
    // chunk after it ends the reading, so pitch 65 never appears, and neither the extra track nor
    // the ignored rest counts as damage.
    ASSERT_EQ(records.tracks.size(), 3);
    EXPECT_EQ(records.tracks[2].index, 2);
    EXPECT_EQ(records.tracks[2].notes[0].pitch, 64);
    EXPECT_TRUE(records.damageTicks.isEmpty());
}

TEST(MIDIFileReaderTest, AnUnknownChunkThatOverrunsTheFileResynchronisesAtTheNextTrack)
{
    QByteArray file = test::header(1, 2, 480) + SmfTrack().note(0, 300, 60).chunk();
    // The declared length is 0x7F000000, over two billion bytes, so it can't be used to find the
    // next chunk. The reader has to search for the next track chunk instead, and it marks the
    // damage at 300, where the track before it ended.
    file += QByteArray("JUNK\x7F\0\0\0zz", 10);
    file += SmfTrack().note(0, 10, 62).chunk();
    const MIDIFileRecords records = readOk(file);
    ASSERT_EQ(records.tracks.size(), 2);
    EXPECT_EQ(records.damageTicks, QList<int64_t>{300});
}

// A corrupt delta time ends only its own chunk: the chunk's length still
// says where the next one starts.
TEST(MIDIFileReaderTest, CorruptVariableLengthQuantityEndsOnlyItsChunk)
{
    // The delta time of the event after the note is five bytes long.
    QByteArray data = SmfTrack().note(0, 100, 60).data(false);
    // A variable-length quantity in a MIDI file has at most four bytes, and here the fourth still
    // has its continuation bit set. The bytes 90 40 40 behind it look like a note-on but must not
    // become a second note.
    data += QByteArray("\x81\x81\x81\x81\x01\x90\x40\x40", 8);
    QByteArray file = test::header(1, 2, 480) + "MTrk";
    file += QByteArray("\0\0\0", 3) + char(data.size()) + data;
    file += SmfTrack().note(0, 480, 67).chunk();
    const MIDIFileRecords records = readOk(file);
    ASSERT_EQ(records.tracks.size(), 2);
    EXPECT_EQ(records.tracks[0].notes.size(), 1);
    // The bad delta time adds nothing, so the damage stays at the tick of the last event read, the
    // note-off at 100.
    EXPECT_EQ(records.damageTicks, QList<int64_t>{100});
    EXPECT_EQ(notesOf(records.tracks[1]),
              (QList<std::tuple<int64_t, int64_t, int64_t>>{{0, 480, 67}}));
}

// No read runs past the declared end of a chunk: an event that straddles it
// is damage, and the next chunk is read from where the length says.
TEST(MIDIFileReaderTest, EventCrossingTheChunkEndIsDamageAndTheNextChunkIsRead)
{
    QByteArray data = SmfTrack().note(0, 100, 60).data(false);
    data += QByteArray("\x00\xFF\x05\x10", 4); // a lyric of 16 bytes of which none are in the chunk
    QByteArray file = test::header(1, 2, 480) + "MTrk";
    file += QByteArray("\0\0\0", 3) + char(data.size()) + data;
    file += SmfTrack().note(0, 480, 67).chunk();
    const MIDIFileRecords records = readOk(file);
    ASSERT_EQ(records.tracks.size(), 2);
    // Taking 16 bytes regardless would swallow the start of the next chunk as lyric text and lose
    // that track.
    EXPECT_TRUE(records.tracks[0].lyricBytes.isEmpty());
    EXPECT_EQ(records.damageTicks, QList<int64_t>{100});
    EXPECT_EQ(records.tracks[1].notes.size(), 1);
}

TEST(MIDIFileReaderTest, AFileEndingInsideAChunkKeepsWhatWasRead)
{
    QByteArray file = smfFile(1, {SmfTrack().note(0, 100, 60).note(200, 100, 62)});
    // The end of track takes four bytes, so the other two come from the note-off and leave it
    // incomplete. The second note is kept but counted as missing its note-off, and the cut is one
    // piece of damage.
    file.chop(6); // the last note-off and the end of track
    const MIDIFileRecords records = readOk(file);
    ASSERT_EQ(records.tracks.size(), 1);
    EXPECT_EQ(records.tracks[0].notes.size(), 2);
    EXPECT_EQ(records.missingNoteOffs.size(), 1);
    EXPECT_EQ(records.damageTicks.size(), 1);
}

TEST(MIDIFileReaderTest, TextEventsKeepTheirOrderAmongLyricsAndKaraokeHeadersAreDropped)
{
    SmfTrack track;
    // Leading blanks don't stop "@kar" from being recognised. Both texts starting with @ are
    // dropped from textBytes, but the tag is remembered in karaokeTag.
    track.lyric(0, QStringLiteral("あ"))
        .text(10, QStringLiteral("  @kar"))
        .text(20, QStringLiteral("@Ttitle"));
    track.text(30, QStringLiteral("word"))
        .lyric(40, QStringLiteral("い"))
        .text(50, QStringLiteral("  "));
    track.note(0, 100, 60);
    const MIDIFileRecords records = readOk(smfFile(0, {track}));
    const MIDIRawTrack &raw = records.tracks[0];
    EXPECT_TRUE(raw.karaokeTag);
    ASSERT_EQ(raw.textBytes.size(), 2);
    EXPECT_EQ(raw.textBytes[0].bytes, QByteArray("word"));
    // Texts and lyrics share one running number: the first lyric is 0, "word" is 1 and the second
    // lyric is 2. The dropped headers take no number, or "word" would be 3.
    EXPECT_EQ(raw.textBytes[0].seq, 1);
    EXPECT_EQ(raw.textBytes[1].bytes, QByteArray("  ")); // blanks only are kept
    ASSERT_EQ(raw.lyricBytes.size(), 2);
    EXPECT_EQ(raw.lyricBytes[0].seq, 0);
    EXPECT_EQ(raw.lyricBytes[1].seq, 2);
}

TEST(MIDIFileReaderTest, TitleComesFromTheFirstChunkOfASongWithSeveralTracks)
{
    struct Case {
        int format;
        QList<SmfTrack> tracks;
        std::optional<QString> title;
    };
    // With several tracks in format 1, only the first chunk can name the song, and the blanks
    // around the name are trimmed. A lone format 1 track gives no title, while a format 0 track
    // does. A name in the second chunk isn't used when the first has none.
    const Case cases[] = {
        {1,
         {SmfTrack().name(QStringLiteral(" 春の歌 ")), SmfTrack().name("Piano").note(0, 1, 60)},
         QStringLiteral("春の歌")},
        {1, {SmfTrack().name(QStringLiteral("Solo")).note(0, 1, 60)}, std::nullopt},
        {0, {SmfTrack().name(QStringLiteral("Solo")).note(0, 1, 60)}, QStringLiteral("Solo")},
        {1, {SmfTrack().note(0, 1, 60), SmfTrack().name("Second")}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readOk(smfFile(c.format, c.tracks)).title, c.title);
}

TEST(MIDIFileReaderTest, TimeSignaturesAreRepairedWithANotice)
{
    MusicDocument document;
    // Starts from an empty list so that the count below covers only notices added by this read.
    document.importNotices.clear();
    // The builder's last argument is the power of two of the denominator. 2^31 is out of range and
    // becomes 4 with a notice, while 2^3 = 8 is an ordinary 6/8 and must not add a second one.
    const MIDIFileRecords records = readOk(
        smfFile(0, {SmfTrack().timeSignature(0, 4, 31).timeSignature(960, 6, 3).note(0, 1, 60)}),
        &document);
    ASSERT_EQ(records.timeSignatureEvents.size(), 2);
    EXPECT_EQ(records.timeSignatureEvents[0].numerator, 4);
    EXPECT_EQ(records.timeSignatureEvents[0].denominator, 4);
    EXPECT_EQ(records.timeSignatureEvents[1].denominator, 8);
    ASSERT_EQ(document.importNotices.size(), 1);
    EXPECT_EQ(document.importNotices[0].kind.key, QStringLiteral("meterClamped"));
    EXPECT_EQ(document.importNotices[0].places[0].text, QStringLiteral("4/2^31 → 4/4"));
}

// Tempo, time-signature and lyric ticks are held to the song's tick range
// like note ticks.
TEST(MIDIFileReaderTest, EventTicksAreHeldToTheTickCeiling)
{
    SmfTrack track;
    track.note(0, 10, 60);
    const int64_t far = tickCeiling + 1000;
    // Puts an event five ticks below the ceiling, so the next step of 1005 ticks is the one that
    // crosses it.
    track.raw(tickCeiling - 5, QByteArray("\xFF\x01\x01x", 4));
    track.tempo(far, 500'000).timeSignature(far, 3, 2).lyric(far, QStringLiteral("あ"));
    const MIDIFileRecords records = readOk(smfFile(0, {track}));
    ASSERT_EQ(records.tempoEvents.size(), 1);
    EXPECT_EQ(records.tempoEvents[0].tick, tickCeiling);
    EXPECT_EQ(records.timeSignatureEvents[0].tick, tickCeiling);
    EXPECT_EQ(records.tracks[0].lyricBytes[0].tick, tickCeiling);
}

TEST(MIDIFileReaderTest, TempoEventsAreReadAsBpm)
{
    const MIDIFileRecords records = readOk(smfFile(
        0, {SmfTrack().tempo(0, 500'000).tempo(480, 0).tempo(960, 400'000).note(0, 1, 60)}));
    // Tempo is stored as microseconds per quarter, so BPM is 60,000,000 divided by it: 500,000
    // gives 120 and 400,000 gives 150. Zero has no BPM, and the tick check below shows that the
    // event at 480 is the one left out.
    ASSERT_EQ(records.tempoEvents.size(), 2); // a tempo of 0 is ignored
    EXPECT_DOUBLE_EQ(records.tempoEvents[0].bpm, 120.0);
    EXPECT_EQ(records.tempoEvents[1].tick, 960);
    EXPECT_DOUBLE_EQ(records.tempoEvents[1].bpm, 150.0);
}

TEST(MIDIFileReaderTest, ControllersAreCollectedPerChannel)
{
    SmfTrack track;
    // Controllers 101 and 100 set to 0 select the pitch bend range. Controller 6 then sets whole
    // semitones and 38 adds hundredths, so the range is 12.0 from tick 0 and 12 + 50 / 100 = 12.5
    // from tick 10.
    track.controller(0, 101, 0, 2).controller(0, 100, 0, 2).controller(0, 6, 12, 2);
    track.controller(10, 38, 50, 2);
    track.controller(20, 6, 3, 3); // no parameter selected on this channel: ignored
    track.bend(30, -8192, 2).bend(40, 8191, 2).controller(50, 1, 64, 2);
    track.note(0, 100, 60, 2);
    const MIDIFileRecords records = readOk(smfFile(0, {track}));
    // QMap and QHash return a default value for a missing key, so a channel that was not collected
    // shows up as empty lists in the comparisons below.
    const MIDIChannelControls controls = records.tracks[0].controls.value(2);
    using Range = MIDIChannelControls::Range;
    using Value = MIDIChannelControls::Value;
    EXPECT_EQ(controls.ranges, (QList<Range>{{0, 12.0}, {10, 12.5}}));
    EXPECT_EQ(controls.bends, (QList<Value>{{30, -8192}, {40, 8191}}));
    EXPECT_EQ(controls.mods, (QList<Value>{{50, 64}}));
    // Asks for the key itself, since value(3) would look the same whether the channel was absent
    // or merely empty.
    EXPECT_FALSE(records.tracks[0].controls.contains(3));
}

// The limit counts the notes of every chunk read so far: exactly the limit
// is accepted, one more is refused once its chunk is read.
TEST(MIDIFileReaderTest, TheNoteLimitIsCheckedAfterEveryChunk)
{
    const QByteArray three = SmfTrack().note(0, 1, 60).note(1, 1, 60).note(2, 1, 60).chunk();
    const QByteArray one = SmfTrack().note(0, 1, 62).chunk();
    MusicDocument document;
    EXPECT_TRUE(MIDIFileReader::read(test::header(1, 2, 480) + three + one, document, 4).records);
    // The third chunk brings the total to 3 + 1 + 1 = 5, over the limit of 4, and the whole read
    // fails instead of returning the first four notes.
    const MIDIFileReader::Result over =
        MIDIFileReader::read(test::header(1, 3, 480) + three + one + one, document, 4);
    ASSERT_TRUE(over.error);
    EXPECT_EQ(over.error->kind, Kind::tooManyNotes);

    // The shared limit of every importer: 200,000 notes, the 200,001st refused.
    QByteArray data;
    // Eight bytes per note, a note-on and a note-off one tick later, plus four for the end of
    // track.
    data.reserve(200'000 * 8 + 4);
    for (int i = 0; i < 200'000; ++i)
        data += QByteArray("\x00\x90\x3C\x64\x01\x80\x3C\x40", 8);
    data += QByteArray("\x00\xFF\x2F\x00", 4);
    QByteArray chunk("MTrk");
    // At 1,600,004 bytes the length no longer fits the single byte used in the tests above. It is
    // written from the highest byte down: 00 18 6A 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(static_cast<char>((data.size() >> shift) & 0xFF));
    chunk += data;
    // No limit is passed here, so the reader's default applies. The big chunk holds exactly
    // 200,000 notes and the small one adds the note that exceeds it.
    const MIDIFileReader::Result shared = readBytes(test::header(1, 2, 480) + chunk + one);
    ASSERT_TRUE(shared.error);
    EXPECT_EQ(shared.error->kind, Kind::tooManyNotes);
}

TEST(MIDIFileReaderTest, ADamagedFileWithoutAnyTrackIsAnError)
{
    // The unknown chunk overruns the file and no track chunk follows to resume at. With nothing
    // read that could be kept, the damage becomes an error.
    QByteArray file = test::header(1, 1, 480) + QByteArray("JUNK\x7F\0\0\0zzzzzzzz", 16);
    const MIDIFileReader::Result result = readBytes(file);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, Kind::unexpectedEOF);
}

} // namespace
} // namespace orvel

/*
 * Feeds small songs to MIDIFileWriter and checks the bytes that come out. Short songs are compared
 * with hex strings typed here, larger ones with golden files holding a readable dump, and one song
 * goes on through MIDIFileParser to show that it survives the trip. The helpers at the top build
 * songs, run the writer and format its output. Songs the format cannot hold must come back with an
 * error of the right kind instead of bytes.
 */
#include "import/midi/midi_file_writer.h"

#include "import/midi/midi_file_parser.h"
#include "support/golden_file.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// fromHex skips characters that are not hex digits, so the spaces in the expected strings can mark
// off fields without changing the bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// A refused song fails the test here with the error's key in the message, but the caller still
// gets an empty array, so its own comparisons run on and fail too.
QByteArray written(const MusicDocument &song)
{
    const MIDIWriteResult result = MIDIFileWriter::write(song);
    EXPECT_TRUE(result.ok()) << (result.error ? result.error->key().toStdString() : "");
    return result.bytes.value_or(QByteArray());
}

// A readable dump for the golden files: one chunk per paragraph, 16 bytes a line.
QByteArray hexDump(const QByteArray &bytes)
{
    QByteArray out;
    qsizetype position = 0;
    // A chunk head takes eight bytes, four of tag and four of length. Fewer bytes than that at the
    // end stop the loop and do not show in the dump.
    while (position + 8 <= bytes.size()) {
        const QByteArray tag = bytes.mid(position, 4);
        // The length is big-endian. The cast to uint8_t comes first because a char may be signed,
        // and a byte of 80 or more would then spread its sign over the higher bits. Bytes 00 00 00
        // 13 give 19.
        const qsizetype length = (qsizetype(uint8_t(bytes[position + 4])) << 24) |
                                 (qsizetype(uint8_t(bytes[position + 5])) << 16) |
                                 (qsizetype(uint8_t(bytes[position + 6])) << 8) |
                                 qsizetype(uint8_t(bytes[position + 7]));
        out += tag + " " + QByteArray::number(length) + "\n";
        // mid stops at the end of the data, so a chunk whose length claims too much is dumped as
        // far as it goes, and the step past it ends the loop.
        const QByteArray body = bytes.mid(position + 8, length);
        for (qsizetype i = 0; i < body.size(); i += 16)
            out += body.mid(i, 16).toHex(' ') + "\n";
        out += "\n";
        position += 8 + length;
    }
    return out;
}

MusicDocument songWith(QList<MusicTrack> tracks)
{
    MusicDocument song;
    song.tracks = std::move(tracks);
    return song;
}

MusicTrack trackNamed(const QString &name, QList<NoteEvent> notes)
{
    MusicTrack track;
    track.name = name;
    track.notes = std::move(notes);
    return track;
}

TEST(MIDIFileWriterTest, NewSongIsWrittenByteForByte)
{
    const QByteArray bytes = written(MusicDocument{});
    // The header says format 1, two chunks and 480 ticks a quarter (01e0). The first chunk holds
    // the tempo, 07a120 or 500,000 microseconds, and 4/4 with the denominator as a power of two
    // (02). Its length 13 is 7 + 8 + 4 = 19 bytes. The song's one track follows with its name, 4 +
    // 7 + 4 = 15 bytes.
    EXPECT_EQ(bytes, hex("4d546864 00000006 0001 0002 01e0"
                         "4d54726b 00000013 00ff510307a120 00ff580404021808 00ff2f00"
                         "4d54726b 0000000f 00ff0307") +
                         QByteArray("Track 1") + hex("00ff2f00"));
}

TEST(MIDIFileWriterTest, NoteEventsCarryTheirLyricBeforeTheNoteOn)
{
    MusicDocument song =
        songWith({trackNamed({}, {NoteEvent(0, 480, 60, 100, QStringLiteral("あ"))})});
    const QByteArray bytes = written(song);
    // The lyric and the note-on both have delta 00, so they share tick 0. The note-off comes 480
    // ticks later, written 83 60: 3 * 128 + 96. An empty track name still gives a name event, of
    // length 0.
    EXPECT_TRUE(bytes.contains(hex("00ff0300"
                                   "00ff0503e38182"
                                   "00903c64"
                                   "8360803c40"
                                   "00ff2f00")));
}

TEST(MIDIFileWriterTest, ValuesAreHeldToWhatTheFileCanSay)
{
    struct Case {
        const char *name;
        double bpm;
        int64_t micros;
    };
    // A tempo event has three bytes, so 16,777,215 is the ceiling: 1 BPM would need 60,000,000.
    // For 133 BPM the quotient is 451,127.8 and is cut, not rounded. The tiny value makes the
    // division overflow to infinity, which has to be held before it becomes an integer. Values
    // that are no tempo give 500,000, which is 120 BPM.
    const Case tempos[] = {
        {"133 BPM, fraction dropped", 133.0, 451'127},
        {"1 BPM", 1.0, 16'777'215},
        {"1000 BPM", 1000.0, 60'000},
        {"zero", 0.0, 500'000},
        {"negative", -5.0, 500'000},
        {"not a number", std::nan(""), 500'000},
        {"tiny", 1e-320, 16'777'215},
    };
    for (const Case &c : tempos)
        EXPECT_EQ(MIDIFileWriter::microsecondsPerQuarter(c.bpm), c.micros) << c.name;

    EXPECT_EQ(MIDIFileWriter::variableLengthQuantity(0), hex("00"));
    EXPECT_EQ(MIDIFileWriter::variableLengthQuantity(128), hex("8100"));
    // The largest value four bytes can carry, 28 bits at seven a byte; a delta time may not go
    // beyond it.
    EXPECT_EQ(MIDIFileWriter::variableLengthQuantity(268'435'455), hex("ffffff7f"));

    // Bytes 12 and 13 of the file are the division, after the eight-byte chunk head, the format
    // and the chunk count. Its top bit would mean SMPTE time, so 40,000 (9c40) is held to 7fff,
    // and zero or less becomes 1.
    for (const auto &[ppq, division] : {std::pair{0, "0001"}, {-5, "0001"}, {40'000, "7fff"}}) {
        MusicDocument song;
        song.ppq = ppq;
        EXPECT_EQ(written(song).mid(12, 2), hex(division)) << ppq;
    }
}

// The tenth song track would otherwise play on the General MIDI drum channel.
TEST(MIDIFileWriterTest, SongTracksSkipTheDrumChannel)
{
    // Fifteen channels are shared out in turn, and numbers from 9 up move one higher. Index 24 is
    // 9 in the second round, so it gets channel 10.
    const std::pair<int, int> cases[] = {{0, 0},  {8, 8},  {9, 10}, {14, 15},
                                         {15, 0}, {16, 1}, {24, 10}};
    for (const auto &[index, channel] : cases)
        EXPECT_EQ(MIDIFileWriter::channelForTrack(index), channel) << index;

    QList<MusicTrack> tracks;
    // Ten tracks are the fewest that reach index 9. Its note-on must start with 9a, not 99, the
    // status byte of the drum channel.
    for (int i = 0; i < 10; ++i)
        tracks.append(trackNamed({}, {NoteEvent(0, 10, 60)}));
    const QByteArray bytes = written(songWith(tracks));
    EXPECT_FALSE(bytes.contains(hex("993c64")));
    EXPECT_TRUE(bytes.contains(hex("9a3c64")));
}

TEST(MIDIFileWriterTest, SongsBeyondTheFileLimitsAreRefused)
{
    using Kind = MIDIWriteError::Kind;
    MusicDocument manyTracks;
    // The tempo chunk counts too, so 65,535 song tracks would make 65,536 chunks, one more than
    // the 16-bit count holds. The 65,534 tracks at the end of the test just fit.
    manyTracks.tracks = QList<MusicTrack>(65'535);
    MusicDocument bigNumerator;
    // The file gives the numerator one byte, so 255 is the highest it can say.
    bigNumerator.timeSignatures = {{0, 300, 4}};
    MusicDocument beforeZero = songWith({trackNamed({}, {NoteEvent{}})});
    beforeZero.tracks[0].notes[0].tick = -10;
    MusicDocument tempoBeforeZero;
    tempoBeforeZero.tempoMap = {{-1, 120.0}};
    MusicDocument farApart =
        songWith({trackNamed({}, {NoteEvent(0, 10, 60), NoteEvent(0, 10, 60)})});
    // The gap of 2^40 ticks is far over the 2^28 - 1 that a delta time can express.
    farApart.tracks[0].notes[1].tick = int64_t(1) << 40;

    const std::pair<const char *, std::pair<MusicDocument, Kind>> cases[] = {
        {"65,535 tracks", {manyTracks, Kind::tooManyTracks}},
        {"numerator 300", {bigNumerator, Kind::numeratorOutOfRange}},
        {"a note before tick 0", {beforeZero, Kind::tickOutOfRange}},
        {"a tempo before tick 0", {tempoBeforeZero, Kind::tickOutOfRange}},
        {"two events further apart than a delta time", {farApart, Kind::tickOutOfRange}},
    };
    for (const auto &[name, c] : cases) {
        const MIDIWriteResult result = MIDIFileWriter::write(c.first);
        // This has to be an ASSERT, since the next lines read through result.error, which a
        // successful write need not set.
        ASSERT_FALSE(result.ok()) << name;
        EXPECT_EQ(result.error->kind, c.second) << name;
        EXPECT_FALSE(result.error->localizedDescription().isEmpty()) << name;
    }

    MusicDocument largest;
    largest.tracks = QList<MusicTrack>(65'534);
    EXPECT_TRUE(MIDIFileWriter::write(largest).ok());
}

MusicDocument exampleSong()
{
    MusicDocument song;
    song.ppq = 480;
    // Tempos and time signatures are listed out of tick order on purpose. The file stores gaps
    // between events, so the writer must sort them, and the read-back test expects tick 0 first.
    song.tempoMap = {{960, 90.0}, {0, 133.0}};
    song.timeSignatures = {{1920, 6, 8}, {0, 4, 4}, {3840, 3, 64}};
    MusicTrack vocal = trackNamed(QStringLiteral("歌"), {});
    const char *lyrics[] = {"さ", "く", "ら", "ー"};
    for (int i = 0; i < 4; ++i)
        vocal.notes.append(NoteEvent(i * 480, 480, 67 + i, 90, QString::fromUtf8(lyrics[i])));
    // Velocity 0 in a note-on means note-off in MIDI. Written as it stands, this note would vanish
    // on reading, so the read-back test expects velocity 1.
    vocal.notes.append(NoteEvent(1920, 240, 72, 0, QStringLiteral("ひ")));
    vocal.notes.append(NoteEvent(2160, 480, 72, 127, QStringLiteral("か")));
    MusicTrack harmony = trackNamed(QStringLiteral("Harmony"), {});
    harmony.isMuted = true;
    harmony.notes = {NoteEvent(0, 960, 60, 80, QStringLiteral("あ")),
                     NoteEvent(960, 960, 64, 80, QStringLiteral("い"))};
    song.tracks = {vocal, harmony, trackNamed(QString(), {})};
    return song;
}

TEST(MIDIFileWriterTest, WrittenFilesMatchTheirGoldens)
{
    struct Case {
        const char *golden;
        MusicDocument song;
    };
    // The first note ends at tick 480, where the second starts on the same key. The golden pins
    // the order of that note-off and note-on; the wrong order would silence the second note.
    MusicDocument samePitch = songWith(
        {trackNamed(QStringLiteral("A"), {NoteEvent(0, 480, 60, 100, QStringLiteral("ら")),
                                          NoteEvent(480, 480, 60, 100, QStringLiteral("ら"))})});
    MusicDocument clamped = songWith({trackNamed(QStringLiteral("B"), {NoteEvent(0, 10, 60, 0)})});
    clamped.tracks[0].notes[0].pitch = 130;
    MusicDocument noTracks;
    // A new document comes with one track, as the first test shows, so the list is cleared to get
    // a song without any.
    noTracks.tracks.clear();
    MusicDocument tempoAndMeter;
    tempoAndMeter.tempoMap = {{0, 120.0}, {480, 150.0}};
    tempoAndMeter.timeSignatures = {{480, 3, 4}, {0, 4, 4}};
    const Case cases[] = {
        {"new_song.mid.hex", MusicDocument{}},
        {"example_song.mid.hex", exampleSong()},
        {"same_pitch_back_to_back.mid.hex", samePitch},
        {"velocity_and_pitch_clamped.mid.hex", clamped},
        {"no_tracks.mid.hex", noTracks},
        {"tempo_and_meter_at_one_tick.mid.hex", tempoAndMeter},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(
            test::matchesGolden(hexDump(written(c.song)),
                                QStringLiteral("import/midi/") + QString::fromLatin1(c.golden)));
}

// What the writer writes, the reader reads back: notes, lyrics, tempos, time
// signatures and track names (a track without a name becomes "Track n").
TEST(MIDIFileWriterTest, WrittenSongsReadBackUnchanged)
{
    const MusicDocument song = exampleSong();
    const MIDIImportResult read =
        MIDIFileParser::parse(written(song), QStringLiteral("example"), false);
    ASSERT_TRUE(read.ok());
    const MusicDocument &back = *read.document;
    EXPECT_EQ(back.ppq, song.ppq);
    ASSERT_EQ(back.tempoMap.size(), 2);
    EXPECT_EQ(back.tempoMap[0].tick, 0);
    // Whole microseconds lose a little: 133 BPM is stored as 451,127 and reads back as about
    // 133.0002, hence the tolerance.
    EXPECT_NEAR(back.tempoMap[0].bpm, 133.0, 0.001);
    EXPECT_EQ(back.tempoMap[1].tick, 960);
    EXPECT_NEAR(back.tempoMap[1].bpm, 90.0, 0.001);
    ASSERT_EQ(back.timeSignatures.size(), 3);
    EXPECT_EQ(back.timeSignatures[1].tick, 1920);
    EXPECT_EQ(back.timeSignatures[1].numerator, 6);
    EXPECT_EQ(back.timeSignatures[1].denominator, 8);
    EXPECT_EQ(back.timeSignatures[2].denominator, 4); // 64 is not a song denominator
    EXPECT_EQ(back.title, QStringLiteral("example"));

    ASSERT_EQ(back.tracks.size(), 3);
    // The third track has no notes and is checked on its own below.
    for (qsizetype t = 0; t < 2; ++t) {
        const NoteList &expected = song.tracks[t].notes;
        const NoteList &actual = back.tracks[t].notes;
        ASSERT_EQ(actual.size(), expected.size()) << t;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(actual[i].tick, expected[i].tick) << t << "/" << i;
            EXPECT_EQ(actual[i].duration, expected[i].duration) << t << "/" << i;
            EXPECT_EQ(actual[i].pitch, expected[i].pitch) << t << "/" << i;
            EXPECT_EQ(actual[i].velocity, std::clamp<int64_t>(expected[i].velocity, 1, 127));
            EXPECT_EQ(actual[i].lyric, expected[i].lyric) << t << "/" << i;
        }
    }
    EXPECT_EQ(back.tracks[0].name, QStringLiteral("歌"));
    EXPECT_EQ(back.tracks[1].name, QStringLiteral("Harmony"));
    // The number counts the tempo chunk as well, so the third song track, fourth in the file, is
    // called "Track 4".
    EXPECT_EQ(back.tracks[2].name, QStringLiteral("Track 4"));
    EXPECT_TRUE(back.tracks[2].notes.isEmpty());
}

} // namespace
} // namespace orvel

/*
 * Exercises SongFile in both directions: JSON bytes become a MusicDocument, and a document becomes
 * bytes in a fixed layout or a file on disk. Most tests go through readOk, readFails or writeOk,
 * which check the outcome without stopping the test and hand back a value to inspect. The read
 * tests keep three sorts of input apart: missing or out-of-range values that get a default or a
 * clamp, odd values that pass through unchanged, and faults that end in an error with a kind and a
 * key path. The rest compare the stream reader with the general one and pin the written bytes.
 */
#include "model/music_document.h"
#include "model/song_file.h"
#include "model/song_file_head.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <string_view>

namespace orvel {
namespace {

using Kind = SongFileError::Kind;

// If the read fails, the expectation prints the error's description and the caller gets a default
// document instead. Checks further down a test may then fail merely as a consequence, so look at
// the first reported failure.
MusicDocument readOk(const QByteArray &json)
{
    const SongFileReadResult result = SongFile::read(json);
    EXPECT_TRUE(result.ok()) << (result.error ? result.error->description().toStdString() : "");
    return result.document.value_or(MusicDocument{});
}

// The reverse of readOk: if the read succeeds after all, the accepted JSON is printed and a
// default error is returned, so the caller's checks on kind and path still run.
SongFileError readFails(const QByteArray &json)
{
    const SongFileReadResult result = SongFile::read(json);
    EXPECT_FALSE(result.ok()) << json.constData();
    return result.error.value_or(SongFileError{});
}

// A failed write is reported here but the bytes are still returned; they are empty in that case,
// as NonFiniteFloatsFailTheWrite checks.
QByteArray writeOk(const MusicDocument &document)
{
    const SongFileWriteResult result = SongFile::write(document);
    EXPECT_TRUE(result.ok()) << (result.error ? result.error->description().toStdString() : "");
    return result.bytes;
}

// noteKeys is the inside of one note object without its braces, so a case can leave out a required
// key or give it the wrong type. The error paths of such cases start with tracks[0].notes[0].
QByteArray songWithNote(const char *noteKeys)
{
    // The tail closes, in turn, the note, the notes list, the track, the track list and the root
    // object.
    return QByteArray(R"({"tracks": [{"notes": [{)") + noteKeys + "}]}]}";
}

// No key of the root object is required: a missing one takes its default, and for tracks, tempo,
// time and key signatures the default is a list with one entry.
TEST(SongFileTest, EmptyObjectReadsAsTheDefaultSong)
{
    const MusicDocument document = readOk("{}");
    EXPECT_EQ(document.schemaVersion, 1);
    EXPECT_EQ(document.title, QStringLiteral("Untitled"));
    EXPECT_EQ(document.ppq, 480);
    ASSERT_EQ(document.tracks.size(), 1);
    EXPECT_EQ(document.tracks[0].name, QStringLiteral("Track 1"));
    EXPECT_EQ(document.tracks[0].colorHex, MusicTrack::defaultColorHex());
    // The file holds no track id here, so the reader has to make one rather than leave it null.
    EXPECT_FALSE(document.tracks[0].id.isNull());
    ASSERT_EQ(document.tempoMap.size(), 1);
    EXPECT_DOUBLE_EQ(document.tempoMap[0].bpm, 120.0);
    ASSERT_EQ(document.timeSignatures.size(), 1);
    EXPECT_EQ(document.timeSignatures[0].numerator, 4);
    ASSERT_EQ(document.keySignatures.size(), 1);
    EXPECT_FALSE(document.madeAsNewProject);

    // Null counts as missing.
    EXPECT_EQ(readOk(R"({"title": null, "tracks": null})").tracks.size(), 1);
}

// An empty list is not a missing one. With [] the document keeps zero entries, whereas a missing
// or null key brings in the default entry, so code that uses a read document must cope with lists
// that have no first element.
TEST(SongFileTest, EmptyArraysStayEmpty)
{
    const MusicDocument document =
        readOk(R"({"tracks": [], "tempoMap": [], "timeSignatures": [], "keySignatures": []})");
    EXPECT_TRUE(document.tracks.isEmpty());
    EXPECT_TRUE(document.tempoMap.isEmpty());
    EXPECT_TRUE(document.timeSignatures.isEmpty());
    EXPECT_TRUE(document.keySignatures.isEmpty());
    // With no tempo entry the timeline still has to answer: at 480 ticks per quarter note, 960
    // ticks are two beats of half a second.
    EXPECT_DOUBLE_EQ(document.tempoTimeline().seconds(960), 1.0); // 120 bpm by default
}

// Entries are repaired in place and are not sorted by tick, so entry i of the document is entry i
// of the file even where the ticks run 960, 0, 5.
TEST(SongFileTest, TempoAndSignatureRepairsKeepTheFileOrder)
{
    const MusicDocument document = readOk(R"({
        "tempoMap": [{"tick": 960, "bpm": 0}, {"tick": 0, "bpm": 2000},
                     {"tick": 5, "bpm": 0.5}, {"tick": 6, "bpm": -3}, {"tick": 7, "bpm": 97.25}],
        "timeSignatures": [{"tick": 0, "numerator": 5, "denominator": 6},
                           {"tick": 9, "numerator": 0, "denominator": 4},
                           {"tick": 1, "numerator": 100, "denominator": 8}]})");
    // A tempo of zero or less is replaced by 120, while a positive one is clamped to 1 to 1000. So
    // 0 and -3 give 120, but 0.5 gives 1 and 2000 gives 1000.
    const double bpms[] = {120.0, 1000.0, 1.0, 120.0, 97.25};
    ASSERT_EQ(document.tempoMap.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(document.tempoMap[i].bpm, bpms[i]) << i;
    EXPECT_EQ(document.tempoMap[0].tick, 960);
    ASSERT_EQ(document.timeSignatures.size(), 3);
    // The denominator 6 is no power of two and reads as 4, while 8 is kept. Numerators are held to
    // 1 to 64, so 0 becomes 1 and 100 becomes 64.
    EXPECT_EQ(document.timeSignatures[0].denominator, 4);
    EXPECT_EQ(document.timeSignatures[1].numerator, 1);
    EXPECT_EQ(document.timeSignatures[2].numerator, 64);
    EXPECT_EQ(document.timeSignatures[2].denominator, 8);
    EXPECT_EQ(document.timeSignatures[2].tick, 1);
}

// The first note leaves its optional keys out, the second goes below the lower limits and the
// third above the upper ones. An unknown key such as "comment" does not fail the read.
TEST(SongFileTest, NoteDefaultsAndClamps)
{
    const MusicDocument document = readOk(R"({"tracks": [{"notes": [
        {"tick": 0, "duration": 480, "pitch": 60},
        {"tick": -7, "duration": 0, "pitch": -3, "velocity": 500},
        {"tick": 999999999999, "duration": 999999999999, "pitch": 128, "velocity": null,
         "sourcePhonemes": null, "comment": "ignored"}]}]})");
    const NoteList &notes = document.tracks[0].notes;
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(notes[0].velocity, 100);
    EXPECT_EQ(notes[0].lyric, QString());
    EXPECT_FALSE(notes[0].slurToNext);
    EXPECT_FALSE(notes[0].sourcePhonemes.has_value());
    EXPECT_FALSE(notes[0].id.isNull());
    // Each note without an id gets one of its own.
    EXPECT_NE(notes[0].id, notes[1].id);
    EXPECT_NE(notes[1].id, notes[2].id);
    EXPECT_NE(notes[0].id, notes[2].id);
    EXPECT_EQ(notes[1].tick, 0);
    // A zero duration is raised to 1, so a read note has a length of at least one tick.
    EXPECT_EQ(notes[1].duration, 1);
    EXPECT_EQ(notes[1].pitch, 0);
    // Velocity is not clamped, unlike pitch, which is held to 0 to 127: 500 stays 500. A null
    // velocity counts as missing and gets 100, as the third note shows.
    EXPECT_EQ(notes[1].velocity, 500);
    // Tick and duration are each capped at 268435455 on their own, not as a sum, so the end of
    // this note lies at 536870910, beyond the cap.
    EXPECT_EQ(notes[2].tick, 268435455);
    EXPECT_EQ(notes[2].duration, 268435455);
    EXPECT_EQ(notes[2].pitch, 127);
    EXPECT_EQ(notes[2].velocity, 100);
}

// A colour from the known palette is mapped to its canonical spelling, here "#33ccbb" to the
// default colour, while a colour outside it, such as "#123456", is kept as written.
TEST(SongFileTest, PaletteColoursAreCanonicalised)
{
    const MusicDocument document = readOk(R"({"tracks": [
        {"colorHex": "#33ccbb"}, {"colorHex": "#123456"}, {"colorHex": ""}]})");
    EXPECT_EQ(document.tracks[0].colorHex, MusicTrack::defaultColorHex());
    EXPECT_EQ(document.tracks[1].colorHex, QStringLiteral("#123456"));
    EXPECT_EQ(document.tracks[2].colorHex, QString());
}

TEST(SongFileTest, UuidsReadInEitherCaseAndWriteInUpperCase)
{
    const MusicDocument document =
        readOk(R"({"tracks": [{"id": "0a1b2c3d-4e5f-6789-abcd-ef0123456789",
        "notes": [{"id": "0A1B2C3D-4E5F-6789-ABCD-EF0123456789", "tick": 0, "duration": 1,
                   "pitch": 60}]}]})");
    // The two spellings parse to one value. It also shows that a track and a note may share an id
    // without the read failing.
    EXPECT_EQ(document.tracks[0].id, document.tracks[0].notes[0].id);
    const QByteArray written = writeOk(document);
    // One hit is the track's id and the other the note's: the case used in the file is not
    // remembered.
    EXPECT_EQ(written.count("\"0A1B2C3D-4E5F-6789-ABCD-EF0123456789\""), 2);
    EXPECT_FALSE(written.contains("0a1b2c3d"));
}

// These values have the right JSON type but are unusual, and the reader neither repairs nor
// refuses them. An unknown schemaVersion of 7 is kept and written back, and ticks of tempo and
// signature entries may be negative, unlike note ticks, which are clamped at 0.
TEST(SongFileTest, UnusualButWellFormedValuesAreKept)
{
    const MusicDocument document = readOk(R"({"schemaVersion": 7, "ppq": 9223372036854775807,
        "tempoMap": [{"tick": -9223372036854775808, "bpm": 60}],
        "timeSignatures": [{"tick": 9223372036854775807, "numerator": 3, "denominator": 4}],
        "keySignatures": [{"tick": 5, "fifths": -99}],
        "tracks": [{"volume": 7.5, "pan": -3, "notes": [{"tick": 0, "duration": 1, "pitch": 60,
                    "velocity": -40}]}]})");
    EXPECT_EQ(document.schemaVersion, 7);
    // Integers must not pass through a double on the way: 9223372036854775807 has no exact double
    // and would round up to 9223372036854775808, which int64_t cannot hold.
    EXPECT_EQ(document.ppq, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(document.tempoMap[0].tick, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(document.timeSignatures[0].tick, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(document.keySignatures[0].fifths, -99);
    EXPECT_DOUBLE_EQ(document.tracks[0].volume, 7.5);
    EXPECT_DOUBLE_EQ(document.tracks[0].pan, -3.0);
    EXPECT_EQ(document.tracks[0].notes[0].velocity, -40);
    // The arithmetic over them ends and stays defined.
    EXPECT_GE(document.ticksPerBar(), 1);
    EXPECT_GE(document.barRuler().barNumber(std::numeric_limits<int64_t>::max()), 1);
    EXPECT_TRUE(std::isfinite(document.tempoTimeline().seconds(1000)));
    EXPECT_TRUE(writeOk(document).contains("\"schemaVersion\": 7"));
    // A whole number written with a fraction is an integer.
    EXPECT_EQ(readOk(R"({"ppq": 960.0})").ppq, 960);
}

// A track list of `count` empty tracks, left open for what follows.
QByteArray emptyTracks(qsizetype count)
{
    QByteArray list = "{\"tracks\": [";
    for (qsizetype i = 0; i < count; ++i)
        list += i ? ",{}" : "{}";
    return list;
}

// A table of broken inputs, each with the error kind and the path to the value at fault. Paths
// join keys with dots and count array entries from 0, so the second note of the second track is
// tracks[1].notes[1].
TEST(SongFileTest, FailuresNameTheValue)
{
    // Among the cases, a null in a required key counts as missing rather than as a wrong type.
    // Booleans do not accept 0 or 1. An id needs its hyphens and must have no braces, a stricter
    // form than QUuid::fromString accepts.
    struct Case {
        QByteArray json;
        Kind kind;
        const char *keyPath;
    };
    // Cases sit exactly at the limit and one above it, so they follow the constant if it changes.
    // Where a ppq key is put in front of the list, mid(1) drops the opening brace that emptyTracks
    // already wrote.
    const qsizetype maxTracks = MusicDocument::kMaxTracks;
    // For integers, the kind depends on the value: 480.5 is not whole and gives WrongType, whereas
    // 1e30 and 9223372036854775808, one above the int64_t maximum, are whole but too large and
    // give IntegerOutOfRange.
    const Case cases[] = {
        {"not json", Kind::InvalidJson, ""},
        {"[]", Kind::WrongType, ""},
        {R"({"title": 5})", Kind::WrongType, "title"},
        {R"({"ppq": "480"})", Kind::WrongType, "ppq"},
        {R"({"ppq": 480.5})", Kind::WrongType, "ppq"},
        {R"({"ppq": 1e30})", Kind::IntegerOutOfRange, "ppq"},
        {R"({"ppq": 9223372036854775808})", Kind::IntegerOutOfRange, "ppq"},
        {R"({"tracks": {}})", Kind::WrongType, "tracks"},
        {R"({"tracks": [5]})", Kind::WrongType, "tracks[0]"},
        {R"({"tracks": [{"isMuted": 1}]})", Kind::WrongType, "tracks[0].isMuted"},
        {R"({"tracks": [{"volume": "1"}]})", Kind::WrongType, "tracks[0].volume"},
        {R"({"tracks": [{"id": 5}]})", Kind::WrongType, "tracks[0].id"},
        {R"({"tracks": [{"id": "{0a1b2c3d-4e5f-6789-abcd-ef0123456789}"}]})", Kind::InvalidUuid,
         "tracks[0].id"},
        {R"({"tracks": [{"id": "0a1b2c3d4e5f6789abcdef0123456789"}]})", Kind::InvalidUuid,
         "tracks[0].id"},
        {R"({"tracks": [{}, {"notes": [{"tick": 0, "duration": 1, "pitch": 1}, {"tick": 0,
            "pitch": 1}]}]})",
         Kind::MissingKey, "tracks[1].notes[1].duration"},
        {songWithNote(R"("tick": null, "duration": 1, "pitch": 1)"), Kind::MissingKey,
         "tracks[0].notes[0].tick"},
        {songWithNote(R"("tick": "0", "duration": 1, "pitch": 1)"), Kind::WrongType,
         "tracks[0].notes[0].tick"},
        {songWithNote(R"("tick": 0, "duration": 1, "pitch": 1, "slurToNext": 0)"), Kind::WrongType,
         "tracks[0].notes[0].slurToNext"},
        {songWithNote(R"("tick": 0, "duration": 1, "pitch": 1, "sourcePhonemes": 3)"),
         Kind::WrongType, "tracks[0].notes[0].sourcePhonemes"},
        {R"({"tempoMap": [{"tick": 0}]})", Kind::MissingKey, "tempoMap[0].bpm"},
        {R"({"tempoMap": [{"tick": 0, "bpm": "fast"}]})", Kind::WrongType, "tempoMap[0].bpm"},
        {R"({"timeSignatures": [{"tick": 0, "numerator": 4}]})", Kind::MissingKey,
         "timeSignatures[0].denominator"},
        {R"({"keySignatures": [{"fifths": 0}]})", Kind::MissingKey, "keySignatures[0].tick"},
        // The first failure in reading order wins: title before tracks.
        {R"({"tracks": [5], "title": 5})", Kind::WrongType, "title"},
        // One track more than a song may have is refused where it stands: a
        // fault after it, which a whole read would report, is never met.
        {emptyTracks(maxTracks + 1) + ", {\"notes\": [1,", Kind::TooManyTracks, "tracks"},
        {emptyTracks(maxTracks) + "], x", Kind::InvalidJson, ""},
        // The same limit when the file is one the general reader takes.
        {"{\"ppq\": 4.8e2, " + emptyTracks(maxTracks + 1).mid(1) + "]}", Kind::TooManyTracks, "tracks"},
    };
    for (const Case &c : cases) {
        const SongFileError error = readFails(c.json);
        EXPECT_EQ(error.kind, c.kind)
            << c.json.constData() << " " << error.description().toStdString();
        EXPECT_EQ(error.keyPath, QString::fromLatin1(c.keyPath)) << c.json.constData();
        EXPECT_FALSE(error.description().isEmpty());
    }
    // Pins the wording itself: the path, a colon, the expected type and the type found.
    EXPECT_EQ(readFails(R"({"tracks": [{"isMuted": 1}]})").description(),
              QStringLiteral("tracks[0].isMuted: expected a Boolean, found a number"));
}

// Files the stream reader leaves to the general reader have their track
// list counted before the document is built: a fault after the entry past
// the limit is never met, and a full list still reads.
TEST(SongFileTest, TheGeneralReaderCountsTheTracksBeforeParsing)
{
    // The four openings are a number with an exponent, a byte-order mark, a key with an escaped
    // letter that still spells "tracks", and a repeated key.
    const qsizetype maxTracks = MusicDocument::kMaxTracks;
    // Each opening is one the stream reader does not read itself.
    const QByteArray openings[] = {
        "{\"ppq\": 4.8e2, \"tracks\": [",
        "\xEF\xBB\xBF{\"tracks\": [",
        "{\"tr\\u0061cks\": [",
        "{\"ppq\": 480, \"ppq\": 480, \"tracks\": [",
    };
    // Builds count empty tracks by repeating "{}," and cutting the last comma, so 3 gives
    // "{},{},{}". The count must be at least 1, or there is no comma to cut.
    const auto emptyTracksAfter = [](const QByteArray &opening, qsizetype count) {
        return opening + QByteArray("{},").repeated(count).chopped(1);
    };
    // The tail of the oversized input is never closed. Had the parser run first, the result would
    // be InvalidJson, so TooManyTracks shows which check comes first.
    for (const QByteArray &opening : openings) {
        const SongFileError over =
            readFails(emptyTracksAfter(opening, maxTracks + 1) + ", {\"notes\": [1,");
        EXPECT_EQ(over.kind, Kind::TooManyTracks)
            << opening.constData() << " " << over.description().toStdString();
        EXPECT_EQ(over.keyPath, QStringLiteral("tracks"));

        const MusicDocument full = readOk(emptyTracksAfter(opening, maxTracks) + "]}");
        EXPECT_EQ(full.tracks.size(), maxTracks) << opening.constData();
        // Holds for the four openings alike: 4.8e2 is the whole number 480, and where ppq is
        // missing the default is 480 too.
        EXPECT_EQ(full.ppq, 480);
    }
}

// The brackets are balanced and the JSON is valid, so the refusal comes from the depth alone: 5000
// arrays inside one object.
TEST(SongFileTest, DeepNestingIsRefusedBeforeParsing)
{
    const QByteArray deep = "{\"extra\": " + QByteArray(5000, '[') + QByteArray(5000, ']') + "}";
    EXPECT_EQ(readFails(deep).kind, Kind::TooDeeplyNested);
    // Brackets inside strings do not count.
    const QByteArray inString = "{\"title\": \"" + QByteArray(5000, '[') + "\"}";
    EXPECT_EQ(readOk(inString).title.size(), 5000);
}

// A song made of values that are easily lost on the way through text: quotes, a backslash, control
// characters, a character outside the 16-bit range, a negative zero and out-of-order ticks. Its
// special track is appended after the default one, so tests find it at index 1.
MusicDocument richSong()
{
    MusicDocument document;
    document.title = QStringLiteral("歌 \"quoted\" \\ \t\n\x01 🎵");
    document.ppq = 960;
    // 280.0 / 3.0 has no finite decimal form, so the writer must give enough digits for the same
    // double to come back.
    document.tempoMap = {{960, 93.75}, {0, 120.0}, {1920, 280.0 / 3.0}};
    document.timeSignatures = {{0, 6, 8}, {-5, 1, 32}};
    document.keySignatures = {{0, -3}};
    MusicTrack second;
    second.name = QStringLiteral("ハモリ");
    second.isMuted = true;
    second.isSolo = true;
    second.volume = 0.1;
    second.pan = -0.0;
    second.characterName = QStringLiteral("MERROW");
    second.colorHex = QStringLiteral("#123ABC");
    // The notes cover three states of sourcePhonemes: absent, present but empty, and filled.
    // Absent and empty must stay distinct after a read.
    second.notes = {
        NoteEvent(0, 480, 60, 100, QStringLiteral("ら"), true, true),
        NoteEvent(480, 480, 62, -5, QString(), false, false, QString()),
        NoteEvent(960, 480, 64, 127, QStringLiteral("k a"), false, false, QStringLiteral("k a"))};
    document.tracks.append(second);
    return document;
}

// Equal bytes on the second write show that reading changes nothing. They would not reveal a field
// that the writer drops, since it would be missing both times, so the fields are also compared
// with the original song.
TEST(SongFileTest, RoundTripsByteForByte)
{
    const MusicDocument document = richSong();
    const QByteArray first = writeOk(document);
    const MusicDocument read = readOk(first);
    EXPECT_EQ(writeOk(read), first);

    EXPECT_EQ(read.title, document.title);
    ASSERT_EQ(read.tracks.size(), 2);
    EXPECT_EQ(read.tracks[1].notes, document.tracks[1].notes); // all fields, ids included
    EXPECT_EQ(read.tracks[1].id, document.tracks[1].id);
    EXPECT_EQ(read.tempoMap[2].bpm, 280.0 / 3.0); // exactly
    EXPECT_EQ(read.timeSignatures[1].tick, -5);
    EXPECT_EQ(read.keySignatures[0].fifths, -3);
    EXPECT_FALSE(read.madeAsNewProject);
    EXPECT_FALSE(read.tracks[1].notes[0].sourcePhonemes.has_value());
    EXPECT_EQ(read.tracks[1].notes[1].sourcePhonemes, QString()); // empty, not absent

    // Empty lists must be written as [] and not left out, because a missing key would read back as
    // a list with one default entry.
    MusicDocument empty;
    empty.tracks.clear();
    empty.keySignatures.clear();
    const QByteArray emptyLists = writeOk(empty);
    EXPECT_TRUE(emptyLists.contains("\"tracks\": []"));
    EXPECT_EQ(writeOk(readOk(emptyLists)), emptyLists);
}

// Every character of a text reads back as it was written, a U+FEFF among
// them wherever it stands: first, right after a character written escaped
// (a line feed, a quote, a NUL), or alone; in the title, a track's name and
// voice and a lyric. The one-pass reader, the general one and the two ways
// of the song list's head read it alike, and the song writes again to the
// same bytes.
TEST(SongFileTest, TextsReadBackEveryCharacter)
{
    using namespace std::string_view_literals;
    // With their lengths: one holds a NUL.
    const std::u16string_view texts[] = {
        u"\uFEFFあ"sv, u"a\n\uFEFFb"sv,   u"\"\uFEFF\""sv,       u"x\u0000\uFEFFy"sv,
        u"\uFEFF"sv,   u"\uFEFF\uFEFF"sv, u"\\\uFEFF\t\uFEFF"sv,
    };
    for (const std::u16string_view written : texts) {
        // QString::fromUtf16 would take a first U+FEFF for a byte-order mark.
        const QString text = QStringView(written.data(), qsizetype(written.size())).toString();
        SCOPED_TRACE(text.toStdString());
        // The same text goes into four fields, so one that takes a different path through a reader
        // cannot hide behind the others.
        MusicDocument song = richSong();
        song.title = text;
        song.tracks[1].name = text;
        song.tracks[1].characterName = text;
        song.tracks[1].notes[1].lyric = text;
        const QByteArray bytes = writeOk(song);
        const MusicDocument read = readOk(bytes);
        EXPECT_EQ(read.title, text);
        EXPECT_EQ(read.tracks[1].name, text);
        EXPECT_EQ(read.tracks[1].characterName, text);
        EXPECT_EQ(read.tracks[1].notes[1].lyric, text);
        EXPECT_EQ(writeOk(read), bytes);

        // A byte-order mark before the whole leaves the file to the general
        // reader.
        const MusicDocument general = readOk("\xEF\xBB\xBF" + bytes);
        EXPECT_EQ(general.title, text);
        EXPECT_EQ(general.tracks[1].notes[1].lyric, text);
        // The mark in front of the file is not taken into the song, so writing it again gives the
        // bytes without it.
        EXPECT_EQ(writeOk(general), bytes);
        // Checked first because two empty results would also compare equal on the next line.
        ASSERT_TRUE(SongFileHead::scan(bytes).has_value());
        EXPECT_EQ(SongFileHead::scan(bytes), SongFileHead::parse(bytes));
    }
    // Where the general reader finds a fault is told in the file's bytes,
    // marks before it or not.
    const QByteArray faulty = R"({"title": "M", "x": ["M", "aM"] x})";
    // The mark and "abc" are both three bytes long, so the fault sits at the same byte offset in
    // both inputs. A position counted in characters, or after marks were stripped, would make the
    // descriptions differ.
    const SongFileError marked = readFails(QByteArray(faulty).replace("M", "\xEF\xBB\xBF"));
    EXPECT_EQ(marked.kind, Kind::InvalidJson);
    EXPECT_EQ(marked.description(),
              readFails(QByteArray(faulty).replace("M", "abc")).description());
}

// Pins the exact output: keys in alphabetical order, two spaces per level, whole floating-point
// values without a fraction, upper-case ids and a final line feed. An absent sourcePhonemes is
// left out instead of being written as null.
TEST(SongFileTest, WrittenLayout)
{
    MusicDocument document;
    document.madeAsNewProject = true; // never written
    // The ids are set by hand because the expected text must contain them.
    document.tracks[0].id =
        QUuid::fromString(QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef0123456789"));
    NoteEvent note(0, 480, 60, 100, QStringLiteral("ら"));
    note.id = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-00000000000a"));
    document.tracks[0].notes = {note};
    const QByteArray expected = R"({
  "keySignatures": [
    {
      "fifths": 0,
      "tick": 0
    }
  ],
  "ppq": 480,
  "schemaVersion": 1,
  "tempoMap": [
    {
      "bpm": 120,
      "tick": 0
    }
  ],
  "timeSignatures": [
    {
      "denominator": 4,
      "numerator": 4,
      "tick": 0
    }
  ],
  "title": "Untitled",
  "tracks": [
    {
      "characterName": "",
      "colorHex": "#85C0B7",
      "id": "0A1B2C3D-4E5F-6789-ABCD-EF0123456789",
      "isMuted": false,
      "isSolo": false,
      "name": "Track 1",
      "notes": [
        {
          "duration": 480,
          "hasBreathAfter": false,
          "id": "00000000-0000-0000-0000-00000000000A",
          "lyric": "ら",
          "pitch": 60,
          "slurToNext": false,
          "tick": 0,
          "velocity": 100
        }
      ],
      "pan": 0,
      "volume": 1
    }
  ]
}
)";
    EXPECT_EQ(QString::fromUtf8(writeOk(document)), QString::fromUtf8(expected));
}

// JSON has no notation for NaN or infinity, so the write fails, names the value by its path and
// returns no bytes.
TEST(SongFileTest, NonFiniteFloatsFailTheWrite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    MusicDocument document;
    document.tracks.append(MusicTrack{});
    document.tracks[1].pan = nan;
    SongFileWriteResult result = SongFile::write(document);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, Kind::NonFiniteNumber);
    EXPECT_EQ(result.error->keyPath, QStringLiteral("tracks[1].pan"));
    EXPECT_TRUE(result.bytes.isEmpty());

    // Starting from a fresh document removes the NaN pan, so the error can come from the infinite
    // tempo alone.
    document = MusicDocument{};
    document.tempoMap = {{0, 120.0}, {5, inf}};
    result = SongFile::write(document);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->keyPath, QStringLiteral("tempoMap[1].bpm"));
}

TEST(SongFileTest, WriteToPathIsAtomic)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("song.rkproj"));
    const MusicDocument document = richSong();
    // writeToPath returns the error itself, so nullopt means success.
    ASSERT_EQ(SongFile::writeToPath(document, path), std::nullopt);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray onDisk = file.readAll();
    file.close();
    EXPECT_EQ(onDisk, writeOk(document));

    // A failed write leaves the previous file as it was.
    MusicDocument broken = document;
    // The infinite volume makes the write fail, and the earlier file must still hold its old
    // bytes.
    broken.tracks[0].volume = std::numeric_limits<double>::infinity();
    const auto error = SongFile::writeToPath(broken, path);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, Kind::NonFiniteNumber);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), onDisk);
    file.close();
    // The listing would also show a leftover working file with an ordinary name, after the good
    // write or the failed one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("song.rkproj")});

    // The parent folder does not exist and is not created. The document itself is valid, so
    // FileError sets a disk problem apart from a bad value.
    const auto unwritable =
        SongFile::writeToPath(document, dir.filePath(QStringLiteral("missing/song.rkproj")));
    ASSERT_TRUE(unwritable.has_value());
    EXPECT_EQ(unwritable->kind, Kind::FileError);
}

} // namespace
} // namespace orvel

/*
 * Compares the one-pass SongFileStreamReader with the general route through QJsonDocument and
 * readSongObject. For input the stream reader accepts, both must give the same song. For input it
 * does not vouch for, it returns no result at all, which leaves the answer to the general reader.
 * Other tests check that equal lyrics end up sharing one string buffer.
 */
#include "model/song_file.h"
#include "model/song_file_reader.h"
#include "model/song_file_stream_reader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// The general reader's song for the same bytes.
std::optional<MusicDocument> readGenerally(const QByteArray &json)
{
    // The parse error is dropped, and a failed parse yields an empty object, which reads as an
    // empty song. The result therefore means something only for well-formed JSON.
    SongFileError error;
    return readSongObject(QJsonDocument::fromJson(json).object(), error);
}

// The song the one-pass reader reads, when it reads one.
std::optional<MusicDocument> readStreamed(const QByteArray &json)
{
    // Two cases become nullopt here: the reader declined the bytes, or it gave a result without a
    // document.
    std::optional<SongFileReadResult> read = SongFileStreamReader::read(json);
    return read ? std::move(read->document) : std::nullopt;
}

// The object is left open so that a test can append more fields; whoever uses it must add the
// closing brace. Notes built from it all carry the same id.
const char *const kNote =
    R"({"id": "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "tick": 480, "duration": 240, "pitch": 64)";

TEST(SongFileStreamReaderTest, ReadsWhatTheGeneralReaderReadsTheSameWay)
{
    const QByteArray note(kNote);
    // 123456789012345678 is beyond 2^53, so passing it through a double would lose digits, and
    // 1.0000000000000002 is the next double after 1, so a slightly wrong conversion shows. The
    // repair case needs no expected values, since it only has to match the general reader.
    const QByteArray cases[] = {
        "{}",
        R"({"tracks": [], "tempoMap": [], "timeSignatures": [], "keySignatures": []})",
        R"({"title": null, "tracks": null, "ppq": 960, "schemaVersion": 1})",
        // Any order, any blanks, unknown keys of any shape passed over.
        "{\r\n\t\"unknown\": {\"a\": [1, -2.5e3, \"x\\u00e9\", null, true, {\"b\": []}]},\n"
        " \"tracks\" : [ { \"notes\" : [ " + note + R"(, "lyric": "\u3042\n\"q\"\\", "velocity": null}]}]})",
        "{\"tracks\": [{\"name\": \"T\", \"colorHex\": \"#ff3b30\", \"volume\": 0.333, \"pan\": -0.0,"
        " \"isMuted\": true, \"characterName\": \"\\ud83c\\udfb5\", \"notes\": [" + note +
            R"(, "lyric": "a", "sourcePhonemes": "a i", "slurToNext": true}, )" + note +
            R"(, "lyric": "a", "sourcePhonemes": null}]}]})",
        // Repairs as the general reader makes them.
        "{\"tempoMap\": [{\"tick\": 0, \"bpm\": 2000}, {\"tick\": 5, \"bpm\": 97.25}],"
        " \"timeSignatures\": [{\"tick\": 0, \"numerator\": 0, \"denominator\": 3}],"
        " \"keySignatures\": [{\"tick\": 0, \"fifths\": -3}],"
        " \"tracks\": [{\"notes\": [{\"tick\": -5, \"duration\": 0, \"pitch\": 300, "
        "\"id\": \"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d\"}]}]}",
        // A large whole number and a small decimal.
        R"({"ppq": 123456789012345678, "tempoMap": [{"tick": 0, "bpm": 1.0000000000000002}]})",
    };
    for (const QByteArray &json : cases) {
        SCOPED_TRACE(json.toStdString());
        const std::optional<SongFileReadResult> streamed = SongFileStreamReader::read(json);
        const std::optional<MusicDocument> general = readGenerally(json);
        ASSERT_TRUE(streamed.has_value());
        ASSERT_TRUE(streamed->ok());
        ASSERT_TRUE(general.has_value());
        // A track without an id gets a fresh one either way (every note here has one).
        MusicDocument a = *streamed->document;
        MusicDocument b = *general;
        // Only track ids are blanked, so a difference in note ids still fails the comparison.
        for (MusicDocument *song : {&a, &b}) {
            for (MusicTrack &track : song->tracks)
                track.id = QUuid();
        }
        EXPECT_EQ(SongFile::write(a).bytes, SongFile::write(b).bytes);
    }
}

// Equal lyrics share one string after reading, as the general reader keeps them.
TEST(SongFileStreamReaderTest, EqualLyricsShareOneString)
{
    const QByteArray note(kNote);
    // The first and third lyrics are escaped and the second is raw UTF-8, yet all decode to the
    // same character. Sharing must therefore go by the decoded text, not by the bytes in the file.
    const QByteArray json = "{\"tracks\": [{\"notes\": [" + note + ", \"lyric\": \"\\u3042\"}, " + note +
                            ", \"lyric\": \"\xE3\x81\x82\"}, " + note + ", \"lyric\": \"\\u3042\"}]}]}";
    const std::optional<MusicDocument> song = readStreamed(json);
    ASSERT_TRUE(song.has_value());
    const NoteList &notes = song->tracks[0].notes;
    EXPECT_EQ(notes.at(0).lyric, QStringLiteral("\u3042"));
    // Equal constData pointers mean one shared buffer; equal text alone would not prove that.
    EXPECT_EQ(notes.at(0).lyric.constData(), notes.at(1).lyric.constData());
    EXPECT_EQ(notes.at(0).lyric.constData(), notes.at(2).lyric.constData());
}

// Lyrics that differ only early on, or in length, are each read as written,
// and the repeated ones still share.
TEST(SongFileStreamReaderTest, LyricsAlikeAtTheirEndStayApart)
{
    const QByteArray note(kNote);
    // The entries go into the JSON unescaped, so each must already be valid inside a JSON string.
    // "xa", "ya" and "a" end in the same letter, and the first two also have the same length, so a
    // lookup that compared only endings or lengths would mix them up.
    const QStringList lyrics = {QStringLiteral("xa"),
                                QStringLiteral("ya"),
                                QStringLiteral("xa"),
                                QStringLiteral("a"),
                                QString(),
                                QStringLiteral("ya"),
                                QStringLiteral("\\u3042"),
                                QStringLiteral("\u3042")};
    QByteArray json = "{\"tracks\": [{\"notes\": [";
    for (qsizetype i = 0; i < lyrics.size(); ++i)
        json += (i ? ", " : "") + note + ", \"lyric\": \"" + lyrics[i].toUtf8() + "\"}";
    json += "]}]}";
    const std::optional<MusicDocument> song = readStreamed(json);
    ASSERT_TRUE(song.has_value());
    const NoteList &notes = song->tracks[0].notes;
    ASSERT_EQ(notes.size(), lyrics.size());
    // Differs from the input at index 6 only, where the escape has become the character itself.
    const QStringList expected = {QStringLiteral("xa"),
                                  QStringLiteral("ya"),
                                  QStringLiteral("xa"),
                                  QStringLiteral("a"),
                                  QString(),
                                  QStringLiteral("ya"),
                                  QStringLiteral("\u3042"),
                                  QStringLiteral("\u3042")};
    for (qsizetype i = 0; i < notes.size(); ++i)
        EXPECT_EQ(notes.at(i).lyric, expected[i]) << i;
    EXPECT_EQ(notes.at(0).lyric.constData(), notes.at(2).lyric.constData());
    EXPECT_EQ(notes.at(1).lyric.constData(), notes.at(5).lyric.constData());
    EXPECT_EQ(notes.at(6).lyric.constData(), notes.at(7).lyric.constData());
}

// What it leaves to the general reader, which reports the fault or reads
// the value its own way.
TEST(SongFileStreamReaderTest, LeavesTheRestToTheGeneralReader)
{
    const QByteArray note(kNote);
    // Some of these are valid JSON that the stream reader still declines: 480.0 and 4.8e2 are
    // whole numbers not written as plain integers, and the 19-digit ppq fits in 64 bits, while the
    // 18-digit one above is read. A braced UUID is declined too, though a lower-case one is
    // accepted. A note without a pitch or a tempo without a bpm is left for the general reader to
    // judge.
    const QByteArray cases[] = {
        "",
        "[]",
        "\xEF\xBB\xBF{}",
        "{} x",
        "{\"ppq\": 480, \"ppq\": 960}",
        "{\"ppq\": 480.0}",
        "{\"ppq\": 4.8e2}",
        "{\"ppq\": 1234567890123456789}",
        "{\"ppq\": 0480}",
        "{\"ppq\": \"480\"}",
        "{\"title\": \"\\ud83c\"}",
        "{\"title\": \"a\tb\"}",
        "{\"title\": \"\\x\"}",
        "{\"title\": \"\xFF\"}",
        "{\"x\": 1e400}",
        "{\"x\": 1e-320}",
        "{\"x\": [1,]}",
        "{\"tracks\": [{\"notes\": [{\"tick\": 1, \"duration\": 2}]}]}",
        "{\"tracks\": [{\"notes\": [{\"tick\": null, \"duration\": 2, \"pitch\": 3}]}]}",
        "{\"tracks\": [{\"id\": \"{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}\"}]}",
        "{\"tempoMap\": [{\"tick\": 0}]}",
        "{\"x\": " + QByteArray("[").repeated(64) + QByteArray("]").repeated(64) + "}",
    };
    for (const QByteArray &json : cases) {
        SCOPED_TRACE(json.toStdString());
        // Checks only that the reader declines; what the general reader then makes of the bytes is
        // not tested here.
        EXPECT_FALSE(SongFileStreamReader::read(json).has_value());
    }
    // Nested up to the limit is still read.
    EXPECT_TRUE(SongFileStreamReader::read("{\"x\": " + QByteArray("[").repeated(63) +
                                           QByteArray("]").repeated(63) + "}")
                    .has_value());
}

} // namespace
} // namespace orvel

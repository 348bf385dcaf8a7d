/*
 * Builds song files as JSON with small helpers, reads them with readSongFile and compares the
 * notices left in the document with the values that had to be changed. A notice groups the repairs
 * of one kind, with the source value and the value used in each place. Tempo notices come first,
 * then metre, then pitch. The last tests cover input the report cannot compare and a file that
 * cannot be read at all.
 */
#include "import/song_file_import.h"
#include "import/shared_import_notice_kinds.h"
#include "import/zip_import.h"

#include "model/song_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// The pitch is a double and is written unchecked, so tests can store values outside the MIDI
// range.
QJsonObject noteJson(double pitch, int tick = 0)
{
    return {{"tick", tick}, {"duration", 480}, {"pitch", pitch}, {"lyric", "ら"}};
}

QJsonObject songJson(QJsonArray tempos, QJsonArray signatures, QJsonArray tracks)
{
    return {{"title", "t"}, {"tempoMap", tempos}, {"timeSignatures", signatures}, {"tracks", tracks}};
}

QJsonObject tempo(int tick, double bpm)
{
    return {{"tick", tick}, {"bpm", bpm}};
}

QJsonObject meter(double numerator, double denominator, int tick = 0)
{
    return {{"tick", tick}, {"numerator", numerator}, {"denominator", denominator}};
}

QJsonObject track(QJsonArray notes)
{
    return {{"name", "v"}, {"notes", notes}};
}

// On a failed read this records the failure and returns an empty document instead of reading a
// missing one. Callers that index into the notices assert their number first, so they stop there.
MusicDocument readReported(const QJsonObject &song)
{
    const QByteArray bytes = QJsonDocument(song).toJson();
    ScoreReaderInput input;
    input.bytes = bytes;
    ScoreImportResult result = readSongFile(input);
    EXPECT_TRUE(result.ok()) << (result.error ? result.error->key.toStdString() : "");
    return result.document.value_or(MusicDocument{});
}

QStringList placeTexts(const ImportNotice &notice)
{
    QStringList texts;
    // A place without text adds an empty string, which keeps the list in step with the places.
    for (const auto &place : notice.places)
        texts.append(place.text.value_or(QString()));
    return texts;
}

TEST(SongFileImportTest, ValuesWithinTheModelsLimitsGiveNoNotice)
{
    // These values sit on the edges that must still pass: 1000 bpm and pitches 0 and 127, together
    // with a fractional tempo and a 64/32 metre.
    const MusicDocument doc = readReported(songJson({tempo(0, 120.5), tempo(960, 1000)},
                                                    {meter(3, 4), meter(64, 32, 1920)},
                                                    {track({noteJson(0), noteJson(127)})}));
    EXPECT_TRUE(doc.importNotices.isEmpty());
}

TEST(SongFileImportTest, RepairedValuesAreReportedWithSourceAndValueUsed)
{
    // A tempo of 0 becomes the default 120, while 0.25 is positive and is only raised to 1; 1500
    // is lowered to 1000. For metres, 7/3 keeps its numerator and gets the denominator 4, and 0/3
    // has both parts repaired to 1/4. The entry with numerator 2e9 has no place in the expected
    // metre texts.
    const MusicDocument doc = readReported(
        songJson({tempo(0, 0), tempo(1920, 1500), tempo(3840, 0.25)},
                 {meter(3, 4), meter(7, 3, 1920), meter(2e9, 4, 3840), meter(0, 3, 5760)},
                 {track({noteJson(60)}), track({noteJson(200, 10), noteJson(130), noteJson(-3)})}));
    ASSERT_EQ(doc.importNotices.size(), 3);

    const ImportNotice &tempos = doc.importNotices[0];
    EXPECT_EQ(tempos.kind.key, SharedImportNoticeKinds::sourceTempoClamped().key);
    // Tempo belongs to the whole song, so no track is named; the pitch notice below does name one.
    EXPECT_EQ(tempos.trackIndex, std::nullopt);
    EXPECT_EQ(tempos.count, 3);
    EXPECT_EQ(placeTexts(tempos),
              (QStringList{QStringLiteral("0 ⇒ 120"), QStringLiteral("1500 ⇒ 1000"),
                           QStringLiteral("0.25 ⇒ 1")}));
    // A place carries the tick of the event in the file, which lets the user find the spot.
    EXPECT_EQ(tempos.places[1].tick, 1920);

    const ImportNotice &meters = doc.importNotices[1];
    EXPECT_EQ(meters.kind.key, QStringLiteral("meterClamped"));
    // The metre notice is worded by the model's signature repair, with its own joiner.
    EXPECT_EQ(placeTexts(meters),
              (QStringList{QStringLiteral("7/3 → 7/4"), QStringLiteral("0/3 → 1/4")}));

    const ImportNotice &pitches = doc.importNotices[2];
    EXPECT_EQ(pitches.kind.key, SharedImportNoticeKinds::sourcePitchClamped().key);
    // The first track's only note is in range, so the single pitch notice belongs to the second
    // track.
    EXPECT_EQ(pitches.trackIndex, 1);
    EXPECT_EQ(placeTexts(pitches),
              (QStringList{QStringLiteral("200 ⇒ G9"), QStringLiteral("130 ⇒ G9"),
                           QStringLiteral("-3 ⇒ C-1")}));
    // The note at tick 10 is written before two notes at tick 0 and must still be index 0: places
    // follow the file's order and point at the note in the document by its id.
    EXPECT_EQ(pitches.places[0].noteID, doc.tracks[1].notes[0].id);
    EXPECT_EQ(pitches.places[0].tick, 10);
}

// The report runs only for a file with a value held to its range: each
// kind alone in an otherwise plain file still gets its notice.
TEST(SongFileImportTest, EachRepairedValueAloneIsReported)
{
    // In each row the value to repair is the second of its list, after a plain one, so a check
    // that looked only at the first entry would miss it.
    const struct {
        const char *what;
        QJsonObject song;
        QString kind;
    } cases[] = {
        {"a tempo", songJson({tempo(0, 120), tempo(960, 1500)}, {meter(4, 4)}, {track({noteJson(60)})}),
         SharedImportNoticeKinds::sourceTempoClamped().key},
        {"a metre", songJson({tempo(0, 120)}, {meter(4, 4), meter(7, 3, 1920)}, {track({noteJson(60)})}),
         QStringLiteral("meterClamped")},
        {"a pitch", songJson({tempo(0, 120)}, {meter(4, 4)}, {track({noteJson(60), noteJson(128, 480)})}),
         SharedImportNoticeKinds::sourcePitchClamped().key},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const MusicDocument doc = readReported(c.song);
        // Exactly one notice also proves that the plain values around the repaired one are not
        // reported.
        ASSERT_EQ(doc.importNotices.size(), 1);
        EXPECT_EQ(doc.importNotices[0].kind.key, c.kind);
    }
}

TEST(SongFileImportTest, UncomparableEntriesAreSkippedNotFatal)
{
    // The first track has no "notes" key and gives nothing to compare. It still counts as index 0,
    // so the pitch 300 is reported for track 1, after the notice for the tempo 0.
    QJsonObject song = songJson({tempo(0, 0)}, {meter(4, 4)},
                                {QJsonObject{{"name", "no notes"}}, track({noteJson(300)})});
    const MusicDocument doc = readReported(song);
    ASSERT_EQ(doc.importNotices.size(), 2);
    EXPECT_EQ(doc.importNotices[1].trackIndex, 1);

    MusicDocument untouched;
    // The report step is called directly with text that does not parse and then with valid JSON
    // that is a list, not an object. Both must leave the document without notices.
    reportAdjustedValues(QByteArray("[1, 2"), untouched);
    reportAdjustedValues(QByteArray("[1, 2]"), untouched);
    EXPECT_TRUE(untouched.importNotices.isEmpty());
}

TEST(SongFileImportTest, BrokenSongFileIsAnError)
{
    ScoreReaderInput input;
    // Valid JSON of the wrong shape: a number stands where the list of tracks belongs. This is an
    // error for the whole file, unlike a single track that lacks its notes.
    input.bytes = "{\"tracks\": 5}";
    const ScoreImportResult result = readSongFile(input);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, ScoreImportError::Kind::SongFileUnreadable);
    EXPECT_FALSE(result.error->localizedDescription().isEmpty());
}

} // namespace
} // namespace orvel

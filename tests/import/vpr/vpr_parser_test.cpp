/*
 * Checks VPRParser from sequence JSON to a finished MusicDocument or a ParseError. Small builders
 * nest notes into parts, parts into tracks and tracks into a sequence, and the fixture parses the
 * bytes and pulls out the notice texts. The tests cover both what the parser repairs, such as odd
 * pitches, lengths, tempos and positions, and what it reports about each repair. The last one
 * covers projects that are refused as a whole.
 */
#include "import/vpr/vpr_parser.h"

#include "base/app_language.h"
#include "base/translation_table.h"
#include "import/vocaloid/vocaloid_notice_kinds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using Kinds = VocaloidNoticeKinds;
using Kind = VPRParser::ParseError::Kind;

// Position, length and pitch are raw JSON values so that a test can pass fractions, strings or
// numbers out of range.
QJsonObject note(const QJsonValue &pos, const char *lyric = "ら", const QJsonValue &duration = 480,
                 const QJsonValue &number = 60)
{
    QJsonObject n{{"lyric", QString::fromUtf8(lyric)}, {"pos", pos}, {"duration", duration}};
    // An undefined number leaves the key out entirely, which is how a missing pitch is tested.
    if (!number.isUndefined())
        n.insert(QStringLiteral("number"), number);
    return n;
}

// The part's own duration is always 0, yet its notes are expected in the song: the parser does not
// cut notes at the end of the part.
QJsonObject part(const QJsonArray &notes, int pos = 0)
{
    return QJsonObject{{"pos", pos}, {"duration", 0}, {"notes", notes}};
}

QJsonObject track(const QJsonArray &parts, const QJsonValue &name = QJsonValue::Undefined)
{
    QJsonObject t{{"parts", parts}};
    if (!name.isUndefined())
        t.insert(QStringLiteral("name"), name);
    return t;
}

// Tempo values are hundredths of a BPM, so 12000 means 120. The global tempo is written only when
// a test gives one.
QJsonObject master(const QJsonArray &timeSigs, const QJsonArray &tempos,
                   const QJsonObject &global = {})
{
    QJsonObject tempo{{"events", tempos}};
    if (!global.isEmpty())
        tempo.insert(QStringLiteral("global"), global);
    return QJsonObject{{"timeSig", QJsonObject{{"events", timeSigs}}}, {"tempo", tempo}};
}

// With no master track the key is absent, not an empty object, so the parser has to supply tempo
// and meter itself.
QByteArray sequence(const QJsonArray &tracks, const QJsonObject &masterTrack = {})
{
    QJsonObject root{{"tracks", tracks}};
    if (!masterTrack.isEmpty())
        root.insert(QStringLiteral("masterTrack"), masterTrack);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

class VPRParserTest : public ::testing::Test {
  protected:
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }

    // Parses JSON that is expected to succeed. An error is recorded as a failure with its message,
    // and an empty document is returned, so a test that goes on to index its tracks relies on the
    // parse having worked.
    MusicDocument read(const QByteArray &json)
    {
        VPRParser::Result result = VPRParser::parse(json, QStringLiteral("song"));
        if (auto *error = std::get_if<VPRParser::ParseError>(&result)) {
            ADD_FAILURE() << error->localizedDescription().toStdString();
            return {};
        }
        return std::get<MusicDocument>(result);
    }

    // Joins the place texts of every notice of this kind across all tracks, in document order. A
    // place without text gives an empty string, so the number of places stays visible.
    static QStringList placeTexts(const MusicDocument &song, const ImportNoticeKind &kind)
    {
        QStringList texts;
        for (const ImportNotice &n : song.importNotices) {
            if (n.kind.key != kind.key)
                continue;
            for (const auto &place : n.places)
                texts.append(place.text.value_or(QString()));
        }
        return texts;
    }
};

TEST_F(VPRParserTest, AFileWithoutMasterTrackPlaysAt120In44)
{
    const MusicDocument song =
        read(sequence({track({part({note(0, "あ")}, 960)}, QStringLiteral(" Lead "))}));
    EXPECT_EQ(song.title, QStringLiteral("song"));
    ASSERT_EQ(song.tracks.size(), 1);
    EXPECT_EQ(song.tracks[0].name, QStringLiteral("Lead"));
    // A note's position counts from its part: 960 + 0.
    EXPECT_EQ(song.tracks[0].notes[0].tick, 960);
    ASSERT_EQ(song.tempoMap.size(), 1);
    EXPECT_EQ(song.tempoMap[0].bpm, 120.0);
    ASSERT_EQ(song.timeSignatures.size(), 1);
    EXPECT_EQ(song.timeSignatures[0].numerator, 4);
}

TEST_F(VPRParserTest, NotesBeforeTheStartShiftTheSongByWholeBars)
{
    const QJsonArray meters{QJsonObject{{"bar", 0}, {"numer", 3}, {"denom", 4}}};
    const QJsonArray tempos{QJsonObject{{"pos", 0}, {"value", 12000}},
                            QJsonObject{{"pos", 1920}, {"value", 15000}}};
    // In 3/4 a bar is 1440 ticks, and one bar is enough to bring -480 up to 960. The note at
    // -16000 is dropped and reported instead of pushing the whole song that far.
    const MusicDocument song =
        read(sequence({track({part({note(-480, "前"), note(0, "頭"), note(-16000, "遠")})})},
                      master(meters, tempos)));
    const NoteList &notes = song.tracks[0].notes;
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].tick, 960);
    EXPECT_EQ(notes[1].tick, 1440);
    // The first meter and tempo stay at 0 to cover the added bar, while the tempo change moves
    // with the notes: 1920 + 1440 = 3360.
    EXPECT_EQ(song.timeSignatures[0].tick, 0);
    ASSERT_EQ(song.tempoMap.size(), 2);
    EXPECT_EQ(song.tempoMap[0].tick, 0);
    EXPECT_EQ(song.tempoMap[1].tick, 3360);
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidNotesBeforeStart()),
              QStringList{QStringLiteral("前")});
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidNotesFarBefore()),
              QStringList{QStringLiteral("遠：曲の頭より約 9 小節前")});
}

TEST_F(VPRParserTest, NoteLengthsAndPitchesAreReadOrReported)
{
    // The first five notes vary the length, the rest the pitch. Lengths of 0, 300000000 and "long"
    // drop the note, which leaves seven of ten.
    const MusicDocument song = read(sequence({track({part({
        note(0, "a", 0),
        note(480, "b", 300'000'000),
        note(960, "c", QStringLiteral("long")),
        note(1440, "d", 0.4),
        note(1920, "e", 100.7),
        note(2400, "f", 480, 60.5),
        note(2880, "g", 480, -3),
        note(3360, "h", 480, 200),
        note(3840, "i", 480, QJsonValue::Undefined),
        note(4320, "j", 480, QStringLiteral("62 ")),
    })})}));
    const NoteList &notes = song.tracks[0].notes;
    ASSERT_EQ(notes.size(), 7);
    // 0.4 is above zero, so it is raised to the shortest length of 1 instead of being dropped, and
    // 100.7 loses its fraction. Neither is reported.
    EXPECT_EQ(notes[0].duration, 1);
    EXPECT_EQ(notes[1].duration, 100);
    // Pitch 60.5 rounds up to 61, -3 and 200 move to the limits 0 and 127, and a missing pitch
    // becomes 60. These four are reported; the string "62 " reads as 62 without a notice.
    EXPECT_EQ(notes[2].pitch, 61);
    EXPECT_EQ(notes[3].pitch, 0);
    EXPECT_EQ(notes[4].pitch, 127);
    EXPECT_EQ(notes[5].pitch, 60);
    EXPECT_EQ(notes[6].pitch, 62);
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidNotesDropped()),
              (QStringList{QStringLiteral("a：長さ 0"), QStringLiteral("b：長さ 300000000"),
                           QStringLiteral("c：長さ long")}));
    EXPECT_EQ(
        placeTexts(song, Kinds::vocaloidNoteValueReplaced()),
        (QStringList{QStringLiteral("f：高さ 60.5 ⇒ C#4"), QStringLiteral("g：高さ -3 ⇒ C-1"),
                     QStringLiteral("h：高さ 200 ⇒ G9"), QStringLiteral("i：高さ なし ⇒ C4")}));
}

TEST_F(VPRParserTest, TemposAreHeldInRangeAndTheGlobalTempoIsOffered)
{
    // 150000 is 1500 BPM and is held at 1000. The negative tempo cannot be used, so the one before
    // it goes on, and the last entry has no readable position.
    const QJsonArray tempos{QJsonObject{{"pos", 0}, {"value", 12000}},
                            QJsonObject{{"pos", 1920}, {"value", 150000}},
                            QJsonObject{{"pos", 3840}, {"value", -5}},
                            QJsonObject{{"pos", QStringLiteral("x")}, {"value", 12000}}};
    const QJsonObject global{{"isEnabled", true}, {"value", 14000}};
    const MusicDocument song =
        read(sequence({track({part({note(0)})})}, master({}, tempos, global)));
    // Only the first two events reach the map: the negative value repeats the tempo already in
    // force and the unreadable position is left out.
    ASSERT_EQ(song.tempoMap.size(), 2);
    EXPECT_EQ(song.tempoMap[1].bpm, 1000.0);
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidTempoReplaced()),
              (QStringList{QStringLiteral("（位置が読めません）"),
                           QStringLiteral("♩=1500 ⇒ ♩=1000"), QStringLiteral("♩=-0.05 ⇒ ♩=1000")}));
    // The song has tempo events of its own, so the enabled global tempo of 140 is only offered in
    // a notice.
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidGlobalTempo()), QStringList{QStringLiteral("♩=140")});
    // Notices come in their order: the whole-song tempo before the replaced tempos.
    EXPECT_EQ(song.importNotices.last().kind.key, Kinds::vocaloidTempoReplaced().key);

    // With no tempo events the global tempo becomes the song's tempo, and there is nothing left to
    // offer.
    const MusicDocument onlyGlobal =
        read(sequence({track({part({note(0)})})}, master({}, {}, global)));
    ASSERT_EQ(onlyGlobal.tempoMap.size(), 1);
    EXPECT_EQ(onlyGlobal.tempoMap[0].bpm, 140.0);
    EXPECT_TRUE(placeTexts(onlyGlobal, Kinds::vocaloidGlobalTempo()).isEmpty());
}

TEST_F(VPRParserTest, SeveralTimeSignaturesAtOneBarKeepTheLast)
{
    const QJsonArray meters{QJsonObject{{"bar", 2}, {"numer", 3}, {"denom", 4}},
                            QJsonObject{{"bar", 2}, {"numer", 6}, {"denom", 8}}};
    const MusicDocument song = read(sequence({track({part({note(0)})})}, master(meters, {})));
    // The file says nothing about bars 0 and 1, so a 4/4 entry is expected at the start. Two such
    // bars of 1920 ticks put the change at 3840, where 6/8 replaces 3/4.
    ASSERT_EQ(song.timeSignatures.size(), 2);
    EXPECT_EQ(song.timeSignatures[1].tick, 3840);
    EXPECT_EQ(song.timeSignatures[1].numerator, 6);
}

TEST_F(VPRParserTest, TracksWithoutNotesAreSkippedButStillCounted)
{
    QJsonObject effects = part({note(0, "br1"), note(480, "あ")});
    effects.insert(QStringLiteral("midiEffects"),
                   QJsonArray{QJsonObject{{"isBypassed", false}, {"id", "DefaultLyric"}},
                              QJsonObject{{"isBypassed", false}, {"id", "Robot"}}});
    // The first track is empty and the second holds only a note of length 0, so the third is the
    // only one kept. Its default name still uses its place in the file, "Track 3".
    const MusicDocument song =
        read(sequence({QJsonObject{}, track({part({note(0, "x", 0)})}), track({effects})}));
    ASSERT_EQ(song.tracks.size(), 1);
    EXPECT_EQ(song.tracks[0].name, QStringLiteral("Track 3"));
    ASSERT_EQ(song.tracks[0].notes.size(), 1);
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidBreathNoPrev()), QStringList{QStringLiteral("br1")});
    // The dropped note comes from the skipped second track: its notice must not vanish along with
    // the track.
    EXPECT_EQ(placeTexts(song, Kinds::vocaloidNotesDropped()),
              QStringList{QStringLiteral("x：長さ 0")});
    EXPECT_TRUE(placeTexts(song, ImportNoticeKind::synthParameters())
                    .contains(QStringLiteral("MIDI エフェクト")));
}

TEST_F(VPRParserTest, RefusedProjects)
{
    // Gives the parse error, or nothing when the project was accepted.
    auto failure = [](const QByteArray &json) -> std::optional<VPRParser::ParseError> {
        VPRParser::Result result = VPRParser::parse(json, QStringLiteral("song"));
        if (auto *error = std::get_if<VPRParser::ParseError>(&result))
            return *error;
        return std::nullopt;
    };
    EXPECT_EQ(failure("not json")->kind, Kind::invalidJSON);
    EXPECT_EQ(failure("[1]")->kind, Kind::invalidJSON);
    // Balanced brackets 100 levels deep, refused with the same kind as malformed text.
    EXPECT_EQ(failure(QByteArray("[").repeated(100) + QByteArray("]").repeated(100))->kind,
              Kind::invalidJSON);
    EXPECT_EQ(failure(sequence({}))->kind, Kind::noNotes);
    // Both notes have unusable lengths. A project whose notes were all dropped is told apart from
    // one that never had any, and the error carries their number.
    const auto unreadable = failure(sequence({track({part({note(0, "a", 0), note(0, "b", -1)})})}));
    EXPECT_EQ(unreadable->kind, Kind::unreadableNotes);
    EXPECT_EQ(unreadable->count, 2);

    // Every element of the note lists counts, read or not.
    const QByteArray many =
        "{\"tracks\":[{\"parts\":[{\"notes\":[" + QByteArray("{},").repeated(200'000) + "{}]}]}]}";
    EXPECT_EQ(failure(many)->kind, Kind::tooManyNotes);

    const TranslationTable &table = TranslationTable::shared();
    // An error's key is its entry in the translation table, so a kind without an English text
    // fails here.
    for (const Kind kind :
         {Kind::unreadableNotes, Kind::notZipOrMissing, Kind::invalidJSON, Kind::noNotes})
        EXPECT_TRUE(table.text(VPRParser::ParseError{kind, 0}.key(), AppLanguage::Lang::En) !=
                    nullptr);
}

} // namespace
} // namespace orvel

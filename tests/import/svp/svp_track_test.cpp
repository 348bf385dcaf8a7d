/*
 * Checks how whole tracks are built from their main group, placed library groups and voice
 * settings, and which notices tell the user what changed. Each test assembles a project from the
 * small JSON helpers, parses it, then compares the kept notes with the notices found by key and
 * track. Together they cover special lyrics, notes before the song start, dropped notes and the
 * order of notices.
 */
#include "import/svp/svp_parser.h"

#include "base/app_language.h"
#include "import/svp/svp_fixture.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace orvel::testing {
namespace {

// Takes UTF-8 text so that the many test notes stay short; the pitch is always the default 60.
QJsonObject note(int64_t tick, int64_t duration, const char *lyric)
{
    return svpNote(tick, duration, QString::fromUtf8(lyric));
}

QJsonObject libraryGroup(const QString &uuid, const QJsonArray &notes)
{
    return QJsonObject{{"uuid", uuid}, {"notes", notes}};
}

// Places a library group by its uuid. The offset is given in ticks and written in blicks, and the
// database is left out when empty, since a placement without one takes the track's voice.
QJsonObject reference(const QString &uuid, int64_t offsetTicks = 0,
                      const QJsonObject &database = {})
{
    QJsonObject ref{{"groupID", uuid}, {"blickOffset", double(offsetTicks) * kBlicksPerTick}};
    if (!database.isEmpty())
        ref.insert(QStringLiteral("database"), database);
    return ref;
}

// Works on its own copy of the track and replaces any groups already there.
QJsonObject withGroups(QJsonObject track, const QJsonArray &groups)
{
    track.insert(QStringLiteral("groups"), groups);
    return track;
}

// Returns the first notice with this key and exactly this track index, so std::nullopt finds only
// notices that belong to no track. The pointer leads into the document's own list and is valid
// only while that document lives.
const ImportNotice *findNotice(const MusicDocument &document, const QString &key,
                               std::optional<qsizetype> track = 0)
{
    for (const ImportNotice &notice : document.importNotices) {
        if (notice.kind.key == key && notice.trackIndex == track)
            return &notice;
    }
    return nullptr;
}

// A missing notice gives an empty list, so cases that expect no notice can be compared in the same
// way as the others. A place without a text gives an empty string, which keeps the number of
// places visible.
QStringList placeTexts(const ImportNotice *notice)
{
    QStringList texts;
    if (notice) {
        for (const auto &place : notice->places)
            texts.append(place.text.value_or(QString()));
    }
    return texts;
}

class SVPTrackTest : public ::testing::Test {
  protected:
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }

    // A failed parse is recorded and yields an empty document, which has no tracks to index.
    static MusicDocument parsed(const QJsonArray &tracks, const QJsonArray &library = {})
    {
        SVPParser::Result result =
            SVPParser::parse(svpProject(tracks, library), QStringLiteral("x"));
        EXPECT_TRUE(result.ok());
        return result.document.value_or(MusicDocument());
    }
};

TEST_F(SVPTrackTest, PlacedGroupsSingWithTheirOwnOffsetsAndVoices)
{
    const QJsonObject mainRef{{"database", svpDatabase(QStringLiteral("japanese"))}};
    // The "missing" reference names a group that is not in the library and adds no notes. For the
    // second placement languageOverride wins over language, so it counts as Cantonese.
    QJsonObject track = withGroups(
        svpTrack(QJsonArray{note(0, 480, "ら")}, mainRef),
        QJsonArray{
            reference(QStringLiteral("en"), 1920, svpDatabase(QStringLiteral("English"))),
            reference(QStringLiteral("yue"), 3840,
                      QJsonObject{{"language", "japanese"}, {"languageOverride", "Cantonese"}}),
            reference(QStringLiteral("ja"), 5760, QJsonObject{{"phoneset", "xsampa"}}),
            reference(QStringLiteral("missing"))});
    // The same group is placed a second time with its own pitch offset, so its note at pitch 60
    // must come out as 62 here and stay unshifted in the first placement.
    QJsonObject pitched = reference(QStringLiteral("ja"), 7680);
    pitched.insert(QStringLiteral("pitchOffset"), 2);
    // toArray returns a copy, so the extended list has to be put back into the track.
    QJsonArray groups = track.value(u"groups").toArray();
    groups.append(pitched);
    track.insert(QStringLiteral("groups"), groups);

    const MusicDocument document = parsed(
        QJsonArray{track}, QJsonArray{libraryGroup(QStringLiteral("en"), {note(0, 480, "la")}),
                                      libraryGroup(QStringLiteral("yue"), {note(0, 480, "lo")}),
                                      libraryGroup(QStringLiteral("ja"), {note(0, 480, "り")})});
    const MusicTrack &built = document.tracks[0];
    // One note from the main group and one from each of the four placements that were found.
    ASSERT_EQ(built.notes.size(), 5);
    EXPECT_EQ(built.notes[1].tick, 1920);
    EXPECT_EQ(built.notes[3].tick, 5760);
    EXPECT_EQ(built.notes[4].pitch, 62);

    // Only the placements in other languages are foreign; one without a
    // language sings with the track's voice whatever its phoneme set.
    const ImportNotice *foreign = findNotice(document, QStringLiteral("svpForeignVoiceGroup"));
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->count, 2);
    // Both foreign placements share one place. It points at the earliest foreign note and lists
    // the languages in lower case, sorted by name and not by position.
    ASSERT_EQ(foreign->places.size(), 1);
    EXPECT_EQ(foreign->places[0].text, QStringLiteral("cantonese・english"));
    EXPECT_EQ(foreign->places[0].noteID, built.notes[1].id);
    EXPECT_EQ(foreign->places[0].tick, 1920);
    EXPECT_TRUE(foreign->places[0].fixes.isEmpty()); // no phoneme lyrics to convert
}

TEST_F(SVPTrackTest, AForeignMainVoiceIsReportedForTheWholeTrack)
{
    QJsonObject phonemic = note(480, 480, ".k a");
    const QJsonObject mainRef{
        {"database", svpDatabase(QStringLiteral("english"), QStringLiteral("arpabet"))}};
    const MusicDocument document =
        parsed(QJsonArray{svpTrack(QJsonArray{note(0, 480, "la"), phonemic}, mainRef)});
    // With a foreign main voice the whole track is foreign, so one notice covers its two notes and
    // none is made for groups.
    EXPECT_FALSE(findNotice(document, QStringLiteral("svpForeignVoiceGroup")));
    const ImportNotice *track = findNotice(document, QStringLiteral("foreignVoiceTrack"));
    ASSERT_TRUE(track);
    EXPECT_EQ(track->count, 2);
    EXPECT_EQ(track->places[0].text, QStringLiteral("english"));
    // The phoneme lyric stays as written for a foreign voice and is offered as kana.
    EXPECT_EQ(document.tracks[0].notes[1].lyric, QStringLiteral(".k a"));
    ASSERT_EQ(track->places[0].fixes.size(), 1);
    EXPECT_EQ(
        track->places[0].fixes[0][0],
        SuggestionAction::setLyrics({{document.tracks[0].notes[1].id, QStringLiteral("か")}}));
}

TEST_F(SVPTrackTest, PhonemeLyricsBecomeKanaForJapaneseRomajiVoices)
{
    // Parses a one-note track under the given voice and returns the resulting lyric. An empty
    // database leaves out mainRef's database entirely, which is treated like a Japanese romaji
    // voice.
    const auto lyricFor = [&](const QJsonObject &database) {
        QJsonObject mainRef;
        if (!database.isEmpty())
            mainRef.insert(QStringLiteral("database"), database);
        const MusicDocument document =
            parsed(QJsonArray{svpTrack(QJsonArray{note(0, 480, ".k a")}, mainRef)});
        return document.tracks[0].notes[0].lyric;
    };
    EXPECT_EQ(lyricFor({}), QStringLiteral("か"));
    EXPECT_EQ(lyricFor(svpDatabase(QStringLiteral("japanese"), QStringLiteral("romaji"))),
              QStringLiteral("か"));
    // Another phoneme set may use the same letters for other sounds, so the lyric is left as
    // written.
    EXPECT_EQ(lyricFor(svpDatabase(QStringLiteral("japanese"), QStringLiteral("xsampa"))),
              QStringLiteral(".k a"));
}

TEST_F(SVPTrackTest, BreathSilenceAndContinuationMarks)
{
    // A breath after a sung note sets that note's breath mark, even across a rest as in the first
    // case, where あ ends at 480 and "br" starts at 960. With no note before it, the breath is only
    // a rest.
    struct Case {
        QJsonArray notes;
        QStringList lyrics;
        QStringList breathPlaces;
        QStringList restPlaces;
        bool breathOnFirst;
    } cases[] = {
        {{note(0, 480, "あ"), note(960, 480, "br"), note(1920, 480, "い")},
         {QStringLiteral("あ"), QStringLiteral("い")},
         {QStringLiteral("br")},
         {},
         true},
        {{note(0, 480, "br"), note(480, 480, "あ")},
         {QStringLiteral("あ")},
         {},
         {QStringLiteral("br")},
         false},
        {{note(0, 480, "あ"), note(480, 480, "sil"), note(960, 480, "-"), note(1440, 480, "い")},
         {QStringLiteral("あ"), QStringLiteral("い")},
         {},
         {QStringLiteral("sil -")},
         false},
        // A run of touching marks is one place; a "-" after a gap continues a note.
        {{note(0, 480, "あ"), note(960, 480, "br"), note(1440, 480, "-"), note(1920, 480, "-"),
          note(2500, 480, "-")},
         {QStringLiteral("あ"), QStringLiteral("ー")},
         {QStringLiteral("br - -")},
         {},
         true},
    };
    // The mark notes themselves are removed from the track, so the breath mark is looked for on
    // the first note that remains.
    for (const Case &c : cases) {
        const MusicDocument document = parsed(QJsonArray{svpTrack(c.notes)});
        EXPECT_EQ(lyricsOf(document.tracks[0]), c.lyrics);
        EXPECT_EQ(placeTexts(findNotice(document, QStringLiteral("svpBreathNote"))),
                  c.breathPlaces);
        EXPECT_EQ(placeTexts(findNotice(document, QStringLiteral("svpBreathSilenceRest"))),
                  c.restPlaces);
        EXPECT_EQ(document.tracks[0].notes[0].hasBreathAfter, c.breathOnFirst);
    }
}

TEST_F(SVPTrackTest, OneCutNoteBeforeTheStartIsKept)
{
    // Cut at 0, ら becomes 0 to 240 and り 0 to 480. They would overlap, so the first is kept and り
    // is only named. る ends exactly at 0 and has nothing left to keep.
    const MusicDocument document =
        parsed(QJsonArray{svpTrack(QJsonArray{note(-480, 720, "ら"), note(-240, 720, "り"),
                                              note(-960, 960, "る"), note(480, 480, "れ")})});
    const MusicTrack &track = document.tracks[0];
    EXPECT_EQ(lyricsOf(track), (QStringList{QStringLiteral("ら"), QStringLiteral("れ")}));
    EXPECT_EQ(track.notes[0].duration, 240);

    const ImportNotice *cut = findNotice(document, QStringLiteral("svpNotesBeforeZero"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->places[0].text, QStringLiteral("ら（0 より前を切りました）"));
    EXPECT_EQ(cut->places[0].noteID, track.notes[0].id);
    // Two alternatives are offered, each a list of actions: remove the cut note, or keep it as it
    // is.
    EXPECT_EQ(cut->places[0].fixes,
              (QList<QList<SuggestionAction>>{{SuggestionAction::removeNotes({track.notes[0].id})},
                                              {SuggestionAction::keepAsIs()}}));
    EXPECT_EQ(placeTexts(findNotice(document, QStringLiteral("svpNotesOnlyBeforeZero"))),
              (QStringList{QStringLiteral("る（0 より前だけの音）"),
                           QStringLiteral("り（切るとほかの音と重なる音）")}));

    // Another note starting at 0 leaves no room for either cut note.
    const MusicDocument crowded = parsed(QJsonArray{
        svpTrack(QJsonArray{note(-480, 720, "ら"), note(-240, 720, "り"), note(0, 480, "れ")})});
    EXPECT_EQ(lyricsOf(crowded.tracks[0]), QStringList{QStringLiteral("れ")});
    EXPECT_FALSE(findNotice(crowded, QStringLiteral("svpNotesBeforeZero")));
    // Both notes are named together, and as nothing was cut and kept there is no notice of a cut.
    EXPECT_EQ(findNotice(crowded, QStringLiteral("svpNotesOnlyBeforeZero"))->count, 2);
}

TEST_F(SVPTrackTest, GlottalStopsContinueATouchingSungNoteOrBecomeRests)
{
    // Only the stop at 960 starts where a sung note ends (480 + 480), so it alone stays, as "ー".
    // The other three are removed, including the one that touches a note with an empty lyric.
    const MusicDocument document = parsed(QJsonArray{svpTrack(QJsonArray{
        note(0, 480, "'"),                         // first: nothing before it
        note(480, 480, "ら"), note(960, 480, "'"), // touching: kept as "ー"
        note(1920, 480, "'"),                      // after a rest
        note(2400, 480, ""), note(2880, 480, "'"), // after an empty lyric
    })});
    EXPECT_EQ(lyricsOf(document.tracks[0]),
              (QStringList{QStringLiteral("ら"), QStringLiteral("ー"), QString()}));
    const ImportNotice *glottal = findNotice(document, QStringLiteral("glottalOnlyLyric"));
    ASSERT_TRUE(glottal);
    // All four stops are reported, kept or not.
    EXPECT_EQ(glottal->count, 4);
    // Places follow the order of the stops, so the second one belongs to the stop that was kept
    // and can point at its note.
    EXPECT_EQ(glottal->places[1].noteID, document.tracks[0].notes[1].id);
}

// Stops stacked at one tick each look back past the others to the note
// before them: after a sung note each continues it, after a rest none does.
TEST_F(SVPTrackTest, GlottalStopsStackedAtOneTickEachLookPastTheOthers)
{
    // The three stops at 960 start where ら ends. Those at 1920 come after a rest, since the
    // earlier stops end at 960 + 240 = 1200, so they are removed.
    const MusicDocument document = parsed(QJsonArray{svpTrack(QJsonArray{
        note(480, 480, "ら"), note(960, 240, "'"), note(960, 240, "'"), note(960, 240, "'"),
        note(1920, 480, "'"), note(1920, 480, "'"),
    })});
    EXPECT_EQ(lyricsOf(document.tracks[0]),
              (QStringList{QStringLiteral("ら"), QStringLiteral("ー"), QStringLiteral("ー"),
                           QStringLiteral("ー")}));
    const ImportNotice *glottal = findNotice(document, QStringLiteral("glottalOnlyLyric"));
    ASSERT_TRUE(glottal);
    EXPECT_EQ(glottal->count, 5);
}

TEST_F(SVPTrackTest, SettingsTheSongCannotHoldBecomeParameterNotices)
{
    // The main group is written by hand because svpTrack fills in notes only, and curves belong to
    // the group beside its notes.
    QJsonObject group{
        {"notes", QJsonArray{note(0, 480, "ら")}},
        {"parameters",
         QJsonObject{{"pitchDelta", QJsonObject{{"points", QJsonArray{0, 1, 2, 3}}}}}}};
    // These settings apply to the whole track. Vibrato gets its own place, as it does for a single
    // note, and the general voice adjustment is one place after it.
    const QJsonObject voice{
        {"vocalModeParams", QJsonObject{}}, {"paramGender", 0.2}, {"dF0Vbr", 1}};
    const QJsonObject track{{"mainGroup", group}, {"mainRef", QJsonObject{{"voice", voice}}}};
    const MusicDocument document = parsed(QJsonArray{track});
    const ImportNotice *parameters = findNotice(document, QStringLiteral("synthParameters"));
    ASSERT_TRUE(parameters);
    EXPECT_EQ(placeTexts(parameters),
              (QStringList{QStringLiteral("ピッチ曲線"), QStringLiteral("ビブラート"),
                           QStringLiteral("トラック全体の声の調整")}));
}

TEST_F(SVPTrackTest, DroppedNotesAreToldOncePerTrack)
{
    QJsonObject muted = note(960, 480, "ら");
    muted.insert(QStringLiteral("attributes"), QJsonObject{{"muted", true}});
    QJsonObject lengthless = note(1440, 0, "り");
    // The broken group loses both of its real notes; the 7 is not counted as one.
    const QJsonArray library{
        // One element is not a note, so the whole group cannot be read.
        QJsonObject{{"uuid", "broken"},
                    {"notes", QJsonArray{note(0, 480, "a"), note(480, 480, "b"), 7}}},
        QJsonObject{{"notes", QJsonArray{note(0, 480, "c")}}}, // no uuid: never placed
    };
    // The unknown reference has no group behind it, so there is nothing to count for it.
    const QJsonObject kept = withGroups(
        svpTrack(QJsonArray{note(0, 480, "あ"), muted, lengthless}),
        QJsonArray{reference(QStringLiteral("broken"), 480), reference(QStringLiteral("unknown"))});
    // Its second note runs from -960 to -480, before the song start, so this track keeps no note
    // and is left out of the song.
    QJsonObject silent = svpTrack(QJsonArray{muted, note(-960, 480, "る")});
    silent.insert(QStringLiteral("name"), QStringLiteral("Harmony"));

    const MusicDocument document = parsed(QJsonArray{kept, silent}, library);
    ASSERT_EQ(document.tracks.size(), 1);
    const ImportNotice *dropped = findNotice(document, QStringLiteral("sourceNotesDropped"));
    ASSERT_TRUE(dropped);
    // One muted, one without length and two from the broken group. The earliest of them sets the
    // place: the group's first note at 0 plus its offset of 480 comes before the muted note at
    // 960.
    EXPECT_EQ(dropped->count, 4);
    ASSERT_EQ(dropped->places.size(), 1);
    EXPECT_EQ(dropped->places[0].tick, 480);
    EXPECT_EQ(
        dropped->places[0].text,
        QStringLiteral("消音の音（1 音）・長さの無い音（1 音）・読めないグループの音（2 音）"));

    // The track that kept nothing is still told, without a track.
    const ImportNotice *lost =
        findNotice(document, QStringLiteral("sourceNotesDropped"), std::nullopt);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->count, 2);
    // With no track index to refer to, the text itself has to name the track.
    EXPECT_EQ(
        lost->places[0].text,
        QStringLiteral("トラック「Harmony」：消音の音（1 音）・曲の頭より前だけの音（1 音）"));
}

TEST_F(SVPTrackTest, NoticesFollowTheReadersOrder)
{
    // One note triggers two notices: detune 200 is a whole shift of 2 semitones, and pitch 130 is
    // above the highest key.
    QJsonObject detuned = note(480, 480, "い");
    detuned.insert(QStringLiteral("detune"), 200);
    detuned.insert(QStringLiteral("pitch"), 130);
    QJsonObject muted = note(2880, 480, "ぬ");
    muted.insert(QStringLiteral("attributes"), QJsonObject{{"muted", true}});
    const QJsonObject mainRef{{"database", svpDatabase(QStringLiteral("japanese"))}};
    const QJsonObject first = withGroups(
        svpTrack(QJsonArray{note(-240, 480, "あ"), detuned, note(960, 480, "br"),
                            note(1440, 480, "sil"), note(-960, 480, "う"), muted},
                 mainRef),
        QJsonArray{reference(QStringLiteral("en"), 1920, svpDatabase(QStringLiteral("english")))});
    // A tempo of 0 and a denominator of 3 cannot be held by the song, so each leads to a notice
    // for the whole song.
    const QJsonObject time{
        {"tempo", QJsonArray{QJsonObject{{"position", 0}, {"bpm", 0}}}},
        {"meter", QJsonArray{QJsonObject{{"index", 0}, {"numerator", 7}, {"denominator", 3}}}}};

    // Parsed directly, because the fixture's parsed() cannot pass a time object.
    SVPParser::Result result = SVPParser::parse(
        svpProject(QJsonArray{first, svpTrack(QJsonArray{note(0, 480, "え")})},
                   QJsonArray{libraryGroup(QStringLiteral("en"), {note(0, 480, "la")})}, time),
        {});
    ASSERT_TRUE(result.ok());
    // Notices for the whole song come first and carry no index, followed by those of track 0 in a
    // fixed order. The second track has nothing to report. Changing the order in which the reader
    // adds notices breaks this comparison.
    EXPECT_EQ(
        noticeKeys(*result.document),
        (QStringList{
            QStringLiteral("sourceTempoClamped"), QStringLiteral("meterClamped"),
            QStringLiteral("pitchOffsetWhole[0]"), QStringLiteral("svpForeignVoiceGroup[0]"),
            QStringLiteral("svpBreathNote[0]"), QStringLiteral("svpBreathSilenceRest[0]"),
            QStringLiteral("svpNotesBeforeZero[0]"), QStringLiteral("svpNotesOnlyBeforeZero[0]"),
            QStringLiteral("sourcePitchClamped[0]"), QStringLiteral("sourceNotesDropped[0]")}));
}

} // namespace
} // namespace orvel::testing

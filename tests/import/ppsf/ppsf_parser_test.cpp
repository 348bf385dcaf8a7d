/*
 * Feeds small PPSF projects to PPSFParser::parse and checks the resulting tracks, tempo and metre,
 * together with the import notices that tell the user what was changed or left out. Helpers nest
 * the JSON from event to singing track to project, and editor tracks are added under gui_settings
 * when a test needs them. Notices are looked up by key and track index, and their places tie them
 * back to a tick or a note. The expected texts are Japanese, so the fixture sets the shared
 * application language before each test.
 */
#include "import/ppsf/ppsf_parser.h"

#include "base/app_language.h"
#include "import/svp/svp_fixture.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::lyricsOf;
using testing::noticeKeys;

// length and noteNumber are JSON values, so a test can pass fractions or other odd input. An
// undefined noteNumber leaves the key out, which is how a missing pitch is made.
QJsonObject event(int64_t pos, QJsonValue length, const char *lyric, QJsonValue noteNumber = 60)
{
    // The cast picks the 64-bit constructor of QJsonValue; where int64_t is a different type from
    // qint64, the call would be ambiguous without it.
    QJsonObject e{{"pos", qint64(pos)}, {"length", length}, {"lyric", QString::fromUtf8(lyric)}};
    if (!noteNumber.isUndefined())
        e.insert(QStringLiteral("note_number"), noteNumber);
    return e;
}

QJsonObject singing(const QJsonArray &events)
{
    return QJsonObject{{"events", events}};
}

// A project wrapper around the given project members (and editor tracks).
QByteArray ppsfJson(const QJsonObject &project, const QJsonArray &editorTracks = {})
{
    QJsonObject ppsf{{"project", project}};
    // With no editor tracks the gui_settings key is left out altogether, so most tests also show
    // that the parser works without it.
    if (!editorTracks.isEmpty())
        ppsf.insert(QStringLiteral("gui_settings"),
                    QJsonObject{{"track-editor", QJsonObject{{"event-tracks", editorTracks}}}});
    return QJsonDocument(QJsonObject{{"ppsf", ppsf}}).toJson(QJsonDocument::Compact);
}

QJsonObject projectWith(const QJsonArray &singingTracks)
{
    return QJsonObject{{"dvl_track", singingTracks}};
}

// Gives the first match or null. A track of nullopt finds notices that belong to no track, while
// the default looks at the first one. The pointer leads into the document's own list, so it must
// not be used after the document is replaced.
const ImportNotice *findNotice(const MusicDocument &document, const QString &key,
                               std::optional<qsizetype> track = 0)
{
    for (const ImportNotice &notice : document.importNotices) {
        if (notice.kind.key == key && notice.trackIndex == track)
            return &notice;
    }
    return nullptr;
}

class PPSFParserTest : public ::testing::Test {
  protected:
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }

    static MusicDocument parsed(const QByteArray &json)
    {
        // Uses EXPECT because ASSERT cannot be used in a function that returns a value. On failure
        // the caller goes on with an empty document, and -1 is printed when the result carries no
        // error code.
        PPSFParser::Result result = PPSFParser::parse(json, QStringLiteral("song"));
        EXPECT_TRUE(result.ok()) << (result.error ? int(*result.error) : -1);
        return result.document.value_or(MusicDocument());
    }
};

TEST_F(PPSFParserTest, ProjectsWithoutSungNotesAreRefused)
{
    // Neither singing event can become a note: one is disabled and the other has no length. The
    // events under vocaloid_track do not count as sung notes.
    const QJsonObject vocaloidOnly{
        {"dvl_track",
         QJsonArray{singing(QJsonArray{QJsonObject{{"pos", 0}, {"length", 480}, {"enabled", false}},
                                       QJsonObject{{"pos", 0}, {"lyric", "ら"}}})}},
        {"vocaloid_track", QJsonArray{QJsonObject{{"events", QJsonArray{1, 2}}}}}};
    // The error depends on how far the structure holds. Without a project object inside ppsf the
    // input is invalidJSON, even if it is well-formed JSON; an empty project is valid and fails
    // only for want of notes.
    struct Case {
        QByteArray json;
        PPSFParser::ParseError error;
    } cases[] = {
        {"[]", PPSFParser::ParseError::invalidJSON},
        {"{}", PPSFParser::ParseError::invalidJSON},
        {R"({"ppsf": {}})", PPSFParser::ParseError::invalidJSON},
        {R"({"ppsf": {"project": []}})", PPSFParser::ParseError::invalidJSON},
        {"{\"ppsf\": ", PPSFParser::ParseError::invalidJSON},
        {ppsfJson(QJsonObject{}), PPSFParser::ParseError::noNotes},
        {ppsfJson(vocaloidOnly), PPSFParser::ParseError::noNotes},
    };
    for (const Case &c : cases) {
        const PPSFParser::Result result = PPSFParser::parse(c.json, {});
        EXPECT_EQ(result.error, c.error) << c.json.toStdString();
        EXPECT_FALSE(result.ok());
    }
}

TEST_F(PPSFParserTest, EventsBecomeNotesOnTracksNamedByPosition)
{
    // The first two tracks give no notes but still count for the name, hence "Track 3". Lengths
    // lose their fraction, so 0.5 becomes 0 and makes no note while 240.9 becomes 240. The event
    // at -100 moves to 0, where it stays ahead of る as listed, and the negative length drops "x".
    const QJsonArray tracks{
        singing(QJsonArray{QJsonObject{{"pos", 0}, {"length", 0.5}}}), // nothing readable
        QJsonObject{{"events", 5}},
        singing(QJsonArray{event(960, 480, "り", 62), event(-100, 240.9, "ら"),
                           event(1440, -5, "x"), event(0, 480, "る", QJsonValue::Undefined)}),
    };
    const MusicDocument document = parsed(ppsfJson(projectWith(tracks)));
    EXPECT_EQ(document.title, QStringLiteral("song"));
    ASSERT_EQ(document.tracks.size(), 1);
    const MusicTrack &track = document.tracks[0];
    EXPECT_EQ(track.name, QStringLiteral("Track 3"));
    EXPECT_FALSE(track.isMuted);
    EXPECT_EQ(lyricsOf(track),
              (QStringList{QStringLiteral("ら"), QStringLiteral("る"), QStringLiteral("り")}));
    EXPECT_EQ(track.notes[0].tick, 0);
    EXPECT_EQ(track.notes[0].duration, 240);
    EXPECT_EQ(track.notes[1].pitch, 60);
    EXPECT_EQ(track.notes[2].pitch, 62);
    // A project without a tempo still gets one entry, at 120.
    EXPECT_EQ(document.tempoMap.size(), 1);
    EXPECT_EQ(document.tempoMap[0].bpm, 120);
}

TEST_F(PPSFParserTest, PitchesOutsideTheRangeAreClampedAndAMissingOneIsTold)
{
    // 130 and -2 go to the nearest end of 0 to 127. 127.5 only loses its fraction and is within
    // range, so two places are expected below, not three. The missing pitch becomes 60 and has a
    // notice of its own.
    const MusicDocument document = parsed(ppsfJson(projectWith(QJsonArray{singing(QJsonArray{
        event(0, 480, "あ", 130), event(480, 480, "い", -2), event(960, 480, "う", 127.5),
        event(1440, 480, "え", QJsonValue::Undefined)})})));
    const MusicTrack &track = document.tracks[0];
    EXPECT_EQ(track.notes[0].pitch, 127);
    EXPECT_EQ(track.notes[1].pitch, 0);
    EXPECT_EQ(track.notes[2].pitch, 127);
    EXPECT_EQ(track.notes[3].pitch, 60);

    const ImportNotice *clamped = findNotice(document, QStringLiteral("sourcePitchClamped"));
    ASSERT_TRUE(clamped);
    ASSERT_EQ(clamped->places.size(), 2);
    // The text gives the source number and the name of the pitch used instead: 127 is G9, 0 is C-1
    // and 60 is C4.
    EXPECT_EQ(clamped->places[0].text, QStringLiteral("130 ⇒ G9"));
    EXPECT_EQ(clamped->places[0].noteID, track.notes[0].id);
    EXPECT_EQ(clamped->places[1].text, QStringLiteral("-2 ⇒ C-1"));

    const ImportNotice *missing = findNotice(document, QStringLiteral("utauPitchReplaced"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->places[0].text, QStringLiteral("え（note_number ? ⇒ C4）"));
    EXPECT_EQ(missing->places[0].noteID, track.notes[3].id);
}

TEST_F(PPSFParserTest, TempoIsConstantOrSequenced)
{
    // Tempo values are ten-thousandths of a beat per minute: 1'500'000 gives 150. A constant of 0
    // is replaced by 120 and told, while a missing one becomes 120 silently. A sequence that
    // starts later leaves tick 0 to the constant. In the last case the smooth change from 3840
    // runs from 140 to 140 and is not told, and the entry without a value is skipped.
    struct Case {
        QJsonObject tempo;
        QList<std::pair<int64_t, double>> tempos;
        QStringList places; // "key@tick: text"
    } cases[] = {
        {{{"const", 1'500'000}}, {{0, 150}}, {}},
        {{{"const", 0}}, {{0, 120}}, {QStringLiteral("sourceTempoClamped@0: 0 ⇒ 120")}},
        {{}, {{0, 120}}, {}},
        {{{"const", 1'200'000},
          {"use_sequence", true},
          {"sequence", QJsonArray{QJsonObject{{"value", 1'400'000}, {"tick", 1920}}}}},
         {{0, 120}, {1920, 140}},
         {}},
        {{{"const", 20'000'000},
          {"use_sequence", true},
          {"sequence", QJsonArray{QJsonObject{{"value", 1'400'000}, {"tick", 1920}}}}},
         {{0, 1000}, {1920, 140}},
         {QStringLiteral("sourceTempoClamped@0: 2000 ⇒ 1000")}},
        {{{"use_sequence", true},
          {"sequence", QJsonArray{QJsonObject{{"value", 1'400'000}, {"tick", 1920}}}}},
         {{0, 120}, {1920, 140}},
         {}},
        // A sequence that is not used leaves the constant tempo.
        {{{"const", 900'000},
          {"use_sequence", false},
          {"sequence", QJsonArray{QJsonObject{{"value", 1'400'000}, {"tick", 1920}}}}},
         {{0, 90}},
         {}},
        // A smooth change is told where the tempo really changes.
        {{{"use_sequence", true},
          {"sequence",
           QJsonArray{QJsonObject{{"value", 1'200'000}, {"tick", 0}, {"curve_type", 1}},
                      QJsonObject{{"value", 1'400'000}, {"tick", 1920}},
                      QJsonObject{{"value", 1'400'000}, {"tick", 3840}, {"curve_type", 1}},
                      QJsonObject{{"value", 1'400'000}, {"tick", 5760}},
                      QJsonObject{{"tick", 7680}}}}},
         {{0, 120}, {1920, 140}, {3840, 140}, {5760, 140}},
         {QStringLiteral("ppsfTempoCurve@0: ♩=120")}},
    };
    for (const Case &c : cases) {
        QJsonObject project = projectWith(QJsonArray{singing(QJsonArray{event(0, 480, "ら")})});
        // An empty object stands for a project without the tempo key.
        if (!c.tempo.isEmpty())
            project.insert(QStringLiteral("tempo"), c.tempo);
        const MusicDocument document = parsed(ppsfJson(project));
        QList<std::pair<int64_t, double>> tempos;
        for (const TempoEvent &e : document.tempoMap)
            tempos.append({e.tick, e.bpm});
        EXPECT_EQ(tempos, c.tempos) << QJsonDocument(c.tempo).toJson().toStdString();
        // Gathers the places of every notice, whatever its key, so an unexpected notice fails the
        // case as well.
        QStringList places;
        for (const ImportNotice &notice : document.importNotices)
            for (const auto &place : notice.places)
                places.append(QStringLiteral("%1@%2: %3")
                                  .arg(notice.kind.key)
                                  .arg(place.tick)
                                  .arg(place.text.value_or(QString())));
        EXPECT_EQ(places, c.places) << QJsonDocument(c.tempo).toJson().toStdString();
    }
}

TEST_F(PPSFParserTest, MetreComesFromTheSequenceWithTheConstantAtBarZero)
{
    // Parses a one-note project with the given metre and returns tick, numerator and denominator
    // for each entry.
    const auto signaturesOf = [&](const QJsonObject &meter) {
        QJsonObject project = projectWith(QJsonArray{singing(QJsonArray{event(0, 480, "ら")})});
        project.insert(QStringLiteral("meter"), meter);
        QList<std::tuple<int64_t, int64_t, int64_t>> signatures;
        for (const TimeSignatureEvent &e : parsed(ppsfJson(project)).timeSignatures)
            signatures.append({e.tick, e.numerator, e.denominator});
        return signatures;
    };
    using Sig = QList<std::tuple<int64_t, int64_t, int64_t>>;
    const QJsonObject threeFour{{"nume", 3}, {"denomi", 4}};
    // Measures count from zero, so measure 2 starts after two full bars. With a constant of 3/4
    // that is 2 × 1440 = 2880; without a constant the bars before it are 4/4 and it starts at 2 ×
    // 1920 = 3840.
    const QJsonArray fromBarTwo{QJsonObject{{"measure", 2}, {"nume", 6}, {"denomi", 8}}};
    EXPECT_EQ(signaturesOf({{"const", threeFour}}), (Sig{{0, 3, 4}}));
    EXPECT_EQ(
        signaturesOf({{"const", threeFour}, {"use_sequence", true}, {"sequence", fromBarTwo}}),
        (Sig{{0, 3, 4}, {2880, 6, 8}}));
    EXPECT_EQ(signaturesOf({{"use_sequence", true}, {"sequence", fromBarTwo}}),
              (Sig{{0, 4, 4}, {3840, 6, 8}}));
    // An empty sequence still leaves a 4/4 at the start.
    EXPECT_EQ(signaturesOf({{"use_sequence", true}, {"sequence", QJsonArray{}}}), (Sig{{0, 4, 4}}));
}

TEST_F(PPSFParserTest, MutedNotesAndRegionsAreSungAndOfferedAsRests)
{
    const QJsonArray events{event(0, 480, "あ"), event(480, 480, "い"), event(960, 480, "う"),
                            event(1440, 480, "え"), event(1920, 480, "お")};
    // Note 0 is muted itself and also lies in the muted region 1. Notes 3, 1 and 2 are muted only
    // through the region and are listed out of order, and note 4 is in a region that is not muted.
    // The last two entries point at no event, one with an index past the end and one with no
    // index, and must be passed over.
    const QJsonObject editor{
        {"regions", QJsonArray{QJsonObject{}, QJsonObject{{"muted", true}}}},
        {"notes", QJsonArray{
                      QJsonObject{{"event_index", 0}, {"muted", true}, {"region-index", 1}},
                      QJsonObject{{"event_index", 3}, {"region-index", 1}},
                      QJsonObject{{"event_index", 1}, {"region-index", 1}},
                      QJsonObject{{"event_index", 2}, {"region-index", 1}},
                      QJsonObject{{"event_index", 4}, {"region-index", 0}},
                      QJsonObject{{"event_index", 99}, {"muted", true}},
                      QJsonObject{{"muted", true}},
                  }}};
    const MusicDocument document =
        parsed(ppsfJson(projectWith(QJsonArray{singing(events)}), QJsonArray{editor}));
    const MusicTrack &track = document.tracks[0];
    // Muted notes stay in the track; it is left to the user to turn them into rests.
    EXPECT_EQ(track.notes.size(), 5);
    const ImportNotice *muted = findNotice(document, QStringLiteral("ppsfMutedNotes"));
    ASSERT_TRUE(muted);
    // One note muted by itself plus three through the region.
    EXPECT_EQ(muted->count, 4);
    ASSERT_EQ(muted->places.size(), 2);
    EXPECT_EQ(muted->places[0].text, QStringLiteral("あ"));
    EXPECT_EQ(muted->places[0].noteID, track.notes[0].id);
    EXPECT_EQ(muted->places[0].count, 1);
    // The region's notes by tick; the muted note is not counted again.
    EXPECT_EQ(muted->places[1].text, QStringLiteral("リージョン（3 音）"));
    EXPECT_EQ(muted->places[1].tick, 480);
    // A place for a region stands for several notes, so it names none and gives the earliest tick.
    EXPECT_FALSE(muted->places[1].noteID);
    // The first choice removes exactly the region's notes, in tick order, and the second keeps
    // them. Note 0 is not in the list because it has a place of its own.
    EXPECT_EQ(muted->places[1].fixes,
              (QList<QList<SuggestionAction>>{
                  {SuggestionAction::removeNotes(
                      {track.notes[1].id, track.notes[2].id, track.notes[3].id})},
                  {SuggestionAction::keepAsIs()}}));
}

TEST_F(PPSFParserTest, TrackFlagsAreToldButNeverMuteTheTrack)
{
    // The later event comes first in the list, so the tick of 240 expected below shows that the
    // notice points at the earliest note and not at the first one listed.
    QJsonObject disabled = singing(QJsonArray{event(480, 480, "ら"), event(240, 480, "り")});
    disabled.insert(QStringLiteral("enabled"), false);
    const MusicDocument document = parsed(
        ppsfJson(projectWith(QJsonArray{disabled}), QJsonArray{QJsonObject{{"mute-solo", 2}}}));
    EXPECT_FALSE(document.tracks[0].isMuted);
    const ImportNotice *flags = findNotice(document, QStringLiteral("ppsfTrackFlags"));
    ASSERT_TRUE(flags);
    // Both flags are joined into one text, and mute-solo is shown as the number found in the
    // source.
    EXPECT_EQ(flags->places[0].text,
              QStringLiteral("トラックを使わない印（enabled）・ミュート・ソロの印（mute-solo 2）"));
    EXPECT_EQ(flags->places[0].tick, 240);
}

TEST_F(PPSFParserTest, EditorTracksPairByIndexElseByPosition)
{
    const QJsonArray tracks{singing(QJsonArray{event(0, 480, "あ")}),
                            singing(QJsonArray{event(0, 480, "い")}),
                            singing(QJsonArray{event(0, 480, "う")})};
    // Makes an editor track that mutes its first event. Without an index the key is left out, and
    // the track can be matched by position alone.
    const auto mutedFirst = [](std::optional<int> index) {
        QJsonObject editor{{"notes", QJsonArray{QJsonObject{{"event_index", 0}, {"muted", true}}}}};
        if (index)
            editor.insert(QStringLiteral("index"), *index);
        return editor;
    };
    // By position: two editor tracks for three singing tracks.
    MusicDocument document =
        parsed(ppsfJson(projectWith(tracks), QJsonArray{mutedFirst(std::nullopt), QJsonObject{}}));
    // The mute shows up on track 0 alone; the third singing track has no editor track at its
    // position and is still read.
    EXPECT_TRUE(findNotice(document, QStringLiteral("ppsfMutedNotes"), 0));
    EXPECT_FALSE(findNotice(document, QStringLiteral("ppsfMutedNotes"), 1));
    EXPECT_FALSE(findNotice(document, QStringLiteral("ppsfMutedNotes"), 2));

    // By index: the one editor track belongs to the third singing track.
    document = parsed(ppsfJson(projectWith(tracks), QJsonArray{mutedFirst(2)}));
    EXPECT_TRUE(findNotice(document, QStringLiteral("ppsfMutedNotes"), 0)); // also by position
    EXPECT_TRUE(findNotice(document, QStringLiteral("ppsfMutedNotes"), 2));
    // Track 1 matches neither the index 2 nor a position in a list of one.
    EXPECT_FALSE(findNotice(document, QStringLiteral("ppsfMutedNotes"), 1));
}

TEST_F(PPSFParserTest, DisabledAndLengthlessEventsAreToldOncePerTrack)
{
    // The same disabled event is used in both tracks: once beside a sung note, and once as the
    // only event of its track.
    QJsonObject off = event(960, 480, "お");
    off.insert(QStringLiteral("enabled"), false);
    const QJsonArray tracks{
        singing(
            QJsonArray{event(0, 480, "あ"), off, event(480, 0, "い"), QJsonObject{{"pos", 720}}}),
        singing(QJsonArray{off}),
    };
    const MusicDocument document = parsed(ppsfJson(projectWith(tracks)));
    // The second track has nothing left to sing and is not created.
    ASSERT_EQ(document.tracks.size(), 1);
    const ImportNotice *dropped = findNotice(document, QStringLiteral("sourceNotesDropped"));
    ASSERT_TRUE(dropped);
    // Three events are lost: the disabled one, the one of length 0 and the one without a length.
    // The notice sits at 480, the earliest of them, although the disabled event at 960 is listed
    // first.
    EXPECT_EQ(dropped->count, 3);
    EXPECT_EQ(dropped->places[0].tick, 480);
    EXPECT_EQ(dropped->places[0].text,
              QStringLiteral("使わない印（enabled）の音（1 音）・長さの無い音（2 音）"));
    // With no track to attach to, the notice has no track index, and its text names the source
    // track by position instead.
    const ImportNotice *lost =
        findNotice(document, QStringLiteral("sourceNotesDropped"), std::nullopt);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->places[0].text,
              QStringLiteral("トラック「Track 2」：使わない印（enabled）の音（1 音）"));
}

TEST_F(PPSFParserTest, OtherTracksAreCountedAndNoticesKeepTheReadersOrder)
{
    // Each odd value below is there to raise one notice. Pitch 200 is clamped, the event with only
    // a position is dropped, tempo 0 and a denominator of 3 are corrected, and the editor track
    // adds a muted note, a vibrato setting and a mute-solo flag.
    QJsonObject project = projectWith(
        QJsonArray{singing(QJsonArray{event(0, 480, "あ", 200), QJsonObject{{"pos", 5}}}),
                   singing(QJsonArray{event(0, 480, "い")})});
    project.insert(QStringLiteral("tempo"), QJsonObject{{"const", 0}});
    project.insert(QStringLiteral("meter"),
                   QJsonObject{{"const", QJsonObject{{"nume", 7}, {"denomi", 3}}}});
    project.insert(
        QStringLiteral("vocaloid_track"),
        QJsonArray{QJsonObject{{"events", QJsonArray{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
                   QJsonObject{{"events", QJsonArray{}}}});
    project.insert(QStringLiteral("audio_track"),
                   QJsonArray{QJsonObject{{"events", QJsonArray{1}}}});
    QJsonObject editor{{"notes", QJsonArray{QJsonObject{
                                     {"event_index", 0}, {"muted", true}, {"vibrato_depth", 3}}}},
                       {"mute-solo", 1}};

    const MusicDocument document = parsed(ppsfJson(project, QJsonArray{editor}));
    // A number in brackets is the track index. Notices on tempo and metre come first, then those
    // of the track, and the dropped tracks last. A change in the order of the parser's steps shows
    // up here.
    EXPECT_EQ(
        noticeKeys(document),
        (QStringList{QStringLiteral("sourceTempoClamped"), QStringLiteral("meterClamped"),
                     QStringLiteral("synthParameters[0]"), QStringLiteral("ppsfMutedNotes[0]"),
                     QStringLiteral("ppsfTrackFlags[0]"), QStringLiteral("sourcePitchClamped[0]"),
                     QStringLiteral("sourceNotesDropped[0]"), QStringLiteral("tracksDropped")}));
    const ImportNotice *dropped =
        findNotice(document, QStringLiteral("tracksDropped"), std::nullopt);
    ASSERT_TRUE(dropped);
    // Tracks of one kind share a place: the two VOCALOID tracks with 12 and 0 events give a single
    // entry of 12. The audio entry tells no number although its track has an event.
    ASSERT_EQ(dropped->places.size(), 2);
    EXPECT_EQ(dropped->places[0].text, QStringLiteral("VOCALOID トラック（12 音）"));
    EXPECT_EQ(dropped->places[1].text, QStringLiteral("オーディオトラック"));
}

// Makes events with no members at all, which keeps the JSON small even for 200'000 of them.
QJsonArray emptyEvents(qsizetype count)
{
    QJsonArray events;
    for (qsizetype i = 0; i < count; ++i)
        events.append(QJsonObject());
    return events;
}

TEST_F(PPSFParserTest, TheEventLimitCountsEveryEventBeforeAnyNoteIsMade)
{
    // Events without a length make no note, so only the count is at stake.
    const auto withEvents = [](qsizetype second) {
        return ppsfJson(projectWith(
            QJsonArray{singing(QJsonArray{event(0, 480, "ら")}), singing(emptyEvents(second))}));
    };
    // The sung event counts as well: 1 + 199'999 = 200'000 is still accepted. In the next call the
    // second track alone holds 200'000, so the refusal shows that the sum over the tracks is what
    // is compared.
    EXPECT_TRUE(PPSFParser::parse(withEvents(199'999), {}).ok());
    const PPSFParser::Result refused = PPSFParser::parse(withEvents(200'000), {});
    // Too many events are told by a flag of their own, and the result does not count as ok.
    EXPECT_TRUE(refused.tooManyNotes);
    EXPECT_FALSE(refused.ok());
}

} // namespace
} // namespace orvel

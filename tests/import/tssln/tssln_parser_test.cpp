/*
 * Builds small tssln projects in memory and checks what the parser makes of them: a document, the
 * notices attached to it, or an error in place of both. Nodes from the test writer are serialised
 * into a state tree, wrapped as a track's plugin data and placed in a project, whose bytes reach
 * TSSLNParser::parse through the fixture's helpers. The note limit test instead hands a state node
 * straight to TSSLNTrackReader. Many expected texts are Japanese, so the shared app language has
 * to be set before a test runs.
 */
#include "import/tssln/tssln_parser.h"
#include "import/tssln/tssln_test_writer.h"

#include "base/app_language.h"
#include "import/ccs/cevio_notice_kinds.h"
#include "import/ccs/cevio_notice_lookup.h"
#include "import/import_limit.h"
#include "import/tssln/tssln_track_reader.h"
#include "model/song_import_notices.h"

#include <gtest/gtest.h>

namespace orvel::testing {
namespace {

using Error = TSSLNParser::ParseError;
using Kinds = CeVIONoticeKinds;

class TSSLNParserTest : public ::testing::Test {
  protected:
    // Runs before each test, so a test that switches the language and stops early cannot spoil the
    // texts the next one compares.
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }

    // Parses data that is expected to succeed. On an error it records a failure and returns an
    // empty document, so callers assert the size of a list before they index into it.
    static MusicDocument parsed(const QByteArray &data)
    {
        TSSLNParser::Result result = TSSLNParser::parse(data, QStringLiteral("song"));
        EXPECT_TRUE(result.ok()) << (result.error ? int(*result.error) : -1);
        return result.document.value_or(MusicDocument{});
    }

    // Gives no value when the parse succeeds, so comparing the result with an error also fails for
    // a file that was wrongly accepted.
    static std::optional<Error> errorOf(const QByteArray &data)
    {
        return TSSLNParser::parse(data, QStringLiteral("song")).error;
    }

    // A plain note for tests that care about something else: 960 clocks long, which is 480 ticks,
    // with step 0 in octave 4, which is pitch 60.
    static TSSLNNode note(int64_t clock, const char *lyric = "ら")
    {
        return tsslnNote(clock, 960, 0, 4, QString::fromUtf8(lyric));
    }
};

TEST_F(TSSLNParserTest, FilesAreRecognisedByTheirRoot)
{
    // The cases draw the line between damaged and foreign. Bytes that agree with the magic as far
    // as they go, even none at all, count as a cut-off file; a differing byte makes it another
    // format. A longer type name is judged only once its root is complete: with three zero bytes
    // it is foreign, with two it is damaged.
    const QByteArray magic("TSSolution");
    struct Case {
        const char *what;
        QByteArray data;
        Error error;
    } cases[] = {
        {"empty file", QByteArray(), Error::damaged},
        {"start of the magic", QByteArray("TSSol"), Error::damaged},
        {"other short file", QByteArray("TSX"), Error::notTSSLN},
        {"last letter differs", QByteArray("TSSolutioN"), Error::notTSSLN},
        {"root type runs on", QByteArray("TSSolutionX") + QByteArray(3, '\0'), Error::notTSSLN},
        {"root cut off", QByteArray("TSSolutionX") + QByteArray(2, '\0'), Error::damaged},
        {"magic then nothing", magic, Error::damaged},
        {"a MusicXML file", QByteArray("<?xml version=\"1.0\"?><score-partwise/>"),
         Error::notTSSLN},
        {"root only", magic + QByteArray(3, '\0'), Error::noNotes},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(c.data), c.error) << c.what;
}

TEST_F(TSSLNParserTest, TracksThatAreNotSungArePassedOverSilently)
{
    const QByteArray state = tsslnTree(tsslnState({{note(0)}}));
    // A talk track (type 1) has nothing to sing; a type written as text is
    // not a number, so that track is read.
    EXPECT_EQ(errorOf(tsslnProject({tsslnTrack(state, QStringLiteral("Talk"), tsslnInt(1))})),
              Error::noNotes);
    // A track with no plugin data, or with a number where the data should be, is passed over like
    // a talk track. The error is therefore noNotes and not unreadableTracks, which is kept for
    // data that is there but cannot be read.
    EXPECT_EQ(errorOf(tsslnProject({tsslnTrack({}, QStringLiteral("No data"))})), Error::noNotes);
    EXPECT_EQ(errorOf(tsslnProject({tsslnNode(QStringLiteral("Track"),
                                              {{QStringLiteral("PluginData"), tsslnInt(3)}})})),
              Error::noNotes);

    const MusicDocument doc =
        parsed(tsslnProject({tsslnTrack(state, QStringLiteral("Vo"), tsslnString("1"))}));
    ASSERT_EQ(doc.tracks.size(), 1);
    EXPECT_EQ(doc.tracks[0].name, QStringLiteral("Vo"));
    // The title is the name handed to the parser by the fixture, not something taken from the
    // project.
    EXPECT_EQ(doc.title, QStringLiteral("song"));
    EXPECT_EQ(doc.ppq, 480);
}

TEST_F(TSSLNParserTest, UnreadableTracksAreLeftOutAndNamed)
{
    const QByteArray good = tsslnTree(tsslnState({{note(0)}}));
    // The first track's state lacks its last byte, which is enough to make it unreadable. The
    // second is whole but its name is only spaces, so it counts as unnamed and gets a numbered
    // name.
    const MusicDocument doc = parsed(tsslnProject(
        {tsslnTrack(good.left(good.size() - 1), {}), tsslnTrack(good, QStringLiteral("  "))}));
    ASSERT_EQ(doc.tracks.size(), 1);
    // The track made first is "Track 1"; the unreadable one was candidate 1.
    EXPECT_EQ(doc.tracks[0].name, QStringLiteral("Track 1"));
    const ImportNotice *unreadable = findNotice(doc, Kinds::tsslnTracksUnreadable());
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(placeTexts(unreadable), QStringList{QStringLiteral("Track 1")});
    // The notice about unreadable tracks has to close the list, after whatever the tracks that
    // could be read have added.
    EXPECT_EQ(doc.importNotices.back().kind.key, Kinds::tsslnTracksUnreadable().key);

    // A tree that reads to its end but has a different root type is as unreadable as a cut one.
    // With no usable track left, the whole file fails with its own error.
    const QByteArray otherRoot = tsslnTree(tsslnNode(QStringLiteral("Something")));
    EXPECT_EQ(errorOf(tsslnProject({tsslnTrack(good.left(10), QStringLiteral("A")),
                                    tsslnTrack(otherRoot, QStringLiteral("B"))})),
              Error::unreadableTracks);
}

TEST_F(TSSLNParserTest, PluginHeaderIsSkippedOnlyWhenItIsThere)
{
    const QByteArray state = tsslnTree(tsslnState({{note(0)}}));
    // Three letters and 45 filler bytes make the 48 bytes of the header. The wrong-letters case
    // below swaps the letters and keeps the length, so only they can make the difference.
    const QByteArray header = QByteArray("VST") + QByteArray(45, 'h');
    EXPECT_EQ(parsed(tsslnProject({tsslnTrack(header + state)})).tracks.size(), 1);
    // Without the letters, or with nothing after 48 bytes, the bytes are
    // read from the start, where no tree begins.
    EXPECT_EQ(errorOf(tsslnProject({tsslnTrack(QByteArray("VSX") + header.mid(3) + state)})),
              Error::unreadableTracks);
    // The header is complete but no byte follows it, so there is no state to skip to.
    EXPECT_EQ(errorOf(tsslnProject({tsslnTrack(header)})), Error::unreadableTracks);
}

TEST_F(TSSLNParserTest, NotesArePlacedAtHalfTheClock)
{
    // Six notes are written out of order and four remain, sorted by tick. Clock 1921 with duration
    // 1 halves to tick 960 and still keeps a duration of 1, not 0. In the last note clock and
    // duration are both 2^62; their sum, 2^63, does not fit in int64_t, so an end found by plain
    // addition would overflow.
    const MusicDocument doc = parsed(tsslnSongProject(
        {{tsslnNote(1921, 1, 0, 4, "あ"),
          tsslnNote({tsslnDouble(960.6), tsslnInt(960), {}, {}, "い"}),
          tsslnNote(1921, 0, 0, 4, "う"), tsslnNote({{}, tsslnInt(960), {}, {}, "え"}),
          tsslnNote(-5000, 960, 0, 4, "お"),
          tsslnNote({tsslnInt(int64_t(1) << 62), tsslnInt(int64_t(1) << 62), {}, {}, "か"})}}));
    ASSERT_EQ(doc.tracks.size(), 1);
    const NoteList &notes = doc.tracks[0].notes;
    ASSERT_EQ(notes.size(), 4);
    EXPECT_EQ(notes[0].lyric, QStringLiteral("お"));
    EXPECT_EQ(notes[0].tick, 0); // a negative clock is held at the start
    EXPECT_EQ(notes[1].lyric, QStringLiteral("い"));
    EXPECT_EQ(notes[1].tick, 480); // 960.6 counts as 961
    EXPECT_EQ(notes[2].lyric, QStringLiteral("あ"));
    EXPECT_EQ(notes[2].tick, 960);
    EXPECT_EQ(notes[2].duration, 1);
    EXPECT_EQ(notes[3].lyric, QStringLiteral("か"));
    EXPECT_EQ(notes[3].tick, 268'435'455); // a huge clock saturates at the ceiling
    // Position and length are each held at the ceiling of 2^28 - 1, so the length is not shortened
    // because the note already starts there.
    EXPECT_EQ(notes[3].duration, 268'435'455);

    // Duration 0 is reported at its own tick; a note without a clock where
    // the track had got to, the note read before it.
    const ImportNotice *dropped = findNotice(doc, Kinds::cevioNotesDropped(), 0);
    ASSERT_TRUE(dropped);
    ASSERT_EQ(dropped->places.size(), 2);
    EXPECT_EQ(dropped->places[0].tick, 960);
    // The text shows the clock as the file has it, 1921, while the place uses the halved tick,
    // 960. A value that is absent is shown as a dash.
    EXPECT_EQ(dropped->places[0].text, QStringLiteral("う（Clock=1921・Duration=0）"));
    EXPECT_EQ(dropped->places[1].tick, 480);
    EXPECT_EQ(dropped->places[1].text, QStringLiteral("え（Clock=—・Duration=960）"));
}

TEST_F(TSSLNParserTest, PitchesAreReadOrGuessed)
{
    struct Case {
        // An empty optional leaves the property out of the note altogether, which differs from
        // writing a value that cannot be read, such as the text x.
        std::optional<TSSLNValue> step;
        std::optional<TSSLNValue> octave;
        int64_t pitch;
        const char *place; // nullptr: no guessed-pitch place
    } cases[] = {
        {tsslnInt(0), tsslnInt(4), 60, nullptr},
        {tsslnInt(11), tsslnInt(9), 127, "ら（PitchStep=11・PitchOctave=9 ⇒ G9）"},
        {tsslnInt(2), {}, 62, "ら（PitchStep=2・PitchOctave=— ⇒ D4）"},
        {tsslnInt(7), tsslnString("4"), 67, nullptr},
        {{}, tsslnInt(3), 48, "ら（PitchStep=—・PitchOctave=3 ⇒ C3）"},
        {tsslnInt(0), tsslnInt(-3), 0, "ら（PitchStep=0・PitchOctave=-3 ⇒ C-1）"},
        {tsslnInt(0), tsslnInt(int64_t(1) << 62), 127,
         "ら（PitchStep=0・PitchOctave=46116860184… ⇒ G9）"},
        {tsslnString("x"), tsslnInt(4), 60, "ら（PitchStep=x・PitchOctave=4 ⇒ C4）"},
    };
    // The pitch follows 12 * (octave + 1) + step, held to 0 to 127. Step 11 in octave 9 gives 131
    // and becomes 127; step 0 in octave -3 gives -24 and becomes 0. A missing step counts as 0 and
    // a missing octave as 4. A number written as text is accepted without a notice, and a very
    // long value is cut short in the report.
    for (const Case &c : cases) {
        const MusicDocument doc = parsed(
            tsslnSongProject({{tsslnNote({tsslnInt(0), tsslnInt(960), c.step, c.octave, "ら"})}}));
        ASSERT_EQ(doc.tracks.size(), 1);
        EXPECT_EQ(doc.tracks[0].notes[0].pitch, c.pitch) << c.pitch;
        const ImportNotice *guessed = findNotice(doc, Kinds::cevioPitchGuessed(), 0);
        // An exact pitch must leave no notice at all, so a reader that reported each note would
        // fail here.
        if (!c.place) {
            EXPECT_FALSE(guessed);
            continue;
        }
        ASSERT_TRUE(guessed);
        EXPECT_EQ(placeTexts(guessed), QStringList{QString::fromUtf8(c.place)});
        // The place carries the id of the note itself, so the report can lead to that note and not
        // just to a tick.
        EXPECT_EQ(guessed->places[0].noteID, doc.tracks[0].notes[0].id);
    }
}

TEST_F(TSSLNParserTest, TemposAreRepairedAndReported)
{
    // Six tempos go in and three reach the map. Zero becomes the default 120, 1200 is held at 1000
    // and 0.5 is raised to 1. A tempo with no value is skipped without a word, while an unreadable
    // tempo or clock is skipped and reported.
    const MusicDocument doc = parsed(tsslnSongProject(
        {{note(0)},
         {tsslnSound(tsslnInt(0), tsslnInt(0)), tsslnSound(tsslnInt(1920), tsslnDouble(1200)),
          tsslnSound(tsslnInt(3840), tsslnDouble(0.5)), tsslnSound(tsslnInt(5760), {}),
          tsslnSound(tsslnInt(7680), tsslnString("abc")),
          tsslnSound(tsslnString("x"), tsslnInt(150))}}));
    ASSERT_EQ(doc.tempoMap.size(), 3);
    EXPECT_EQ(doc.tempoMap[0].tick, 0);
    EXPECT_EQ(doc.tempoMap[0].bpm, 120);
    EXPECT_EQ(doc.tempoMap[1].tick, 960);
    EXPECT_EQ(doc.tempoMap[1].bpm, 1000);
    EXPECT_EQ(doc.tempoMap[2].tick, 1920);
    EXPECT_EQ(doc.tempoMap[2].bpm, 1);

    const ImportNotice *fixed = findNotice(doc, Kinds::cevioTempoFixed());
    ASSERT_TRUE(fixed);
    EXPECT_EQ(placeTexts(fixed),
              (QStringList{QStringLiteral("0 ⇒ 120"), QStringLiteral("1200 ⇒ 1000"),
                           QStringLiteral("0.5 ⇒ 1"), QStringLiteral("Tempo=abc ⇒ 使いません"),
                           QStringLiteral("Clock=x・Tempo=150 ⇒ 使いません")}));
    EXPECT_EQ(fixed->places[1].tick, 960);
    // A tempo that was not used is placed at tick 0, although its clock of 7680 would halve to
    // 3840.
    EXPECT_EQ(fixed->places[3].tick, 0);
    // Three repaired tempos and two unused ones; the one without a value is not counted.
    EXPECT_EQ(fixed->count, 5);
}

TEST_F(TSSLNParserTest, TempoMapStartsAtZeroAndComesFromOneTrack)
{
    // The only tempo stands at clock 1920, so the map gains an entry at tick 0 with the same 90
    // and keeps the written one at tick 960. The song thus has a tempo from its first tick.
    const MusicDocument single =
        parsed(tsslnSongProject({{note(0)}, {tsslnSound(tsslnInt(1920), tsslnInt(90))}}));
    ASSERT_EQ(single.tempoMap.size(), 2);
    EXPECT_EQ(single.tempoMap[0].tick, 0);
    EXPECT_EQ(single.tempoMap[0].bpm, 90);
    EXPECT_EQ(single.tempoMap[1].tick, 960);

    const QByteArray noTempo = tsslnTree(tsslnState({{note(0)}}));
    const QByteArray tempo80 =
        tsslnTree(tsslnState({{note(0)}, {tsslnSound(tsslnInt(0), tsslnInt(80))}}));
    const QByteArray tempo70 =
        tsslnTree(tsslnState({{note(0)}, {tsslnSound(tsslnInt(0), tsslnInt(70))}}));
    // The first track that has a tempo supplies the whole map: a track without one is passed over,
    // and a later track's tempo is not mixed in, which is why 70 wins over 80 when it comes first.
    EXPECT_EQ(parsed(tsslnProject({tsslnTrack(noTempo), tsslnTrack(tempo80)})).tempoMap[0].bpm, 80);
    EXPECT_EQ(parsed(tsslnProject({tsslnTrack(tempo70), tsslnTrack(tempo80)})).tempoMap.size(), 1);
    EXPECT_EQ(parsed(tsslnProject({tsslnTrack(tempo70), tsslnTrack(tempo80)})).tempoMap[0].bpm, 70);

    const MusicDocument none = parsed(tsslnSongProject({{note(0)}}));
    ASSERT_EQ(none.tempoMap.size(), 1);
    EXPECT_EQ(none.tempoMap[0].bpm, 120);
    // Falling back to 120 when no tempo is written is not a repair, so nothing is reported.
    EXPECT_TRUE(none.importNotices.isEmpty());
}

TEST_F(TSSLNParserTest, OneTempoAndOneSignaturePerTickInsideTheTickRange)
{
    // Clocks this far out all end at an edge of the tick range. The two large ones, 2^62 and 2^62
    // + 2, differ in the file but meet at the same last tick, so duplicates have to be sought
    // after the clamp, and the later tempo, 140, is the one kept.
    const int64_t huge = int64_t(1) << 62;
    const MusicDocument doc = parsed(tsslnSongProject(
        {{note(0)},
         {tsslnSound(tsslnInt(-huge), tsslnInt(100)), tsslnSound({}, tsslnInt(110)),
          tsslnSound(tsslnInt(huge), tsslnInt(130)), tsslnSound(tsslnInt(huge + 2), tsslnInt(140))},
         {tsslnTime(0, 3, 4), tsslnTime(0, 4, 4), tsslnTime(-huge, 5, 4), tsslnTime(huge, 6, 8)}}));
    ASSERT_EQ(doc.tempoMap.size(), 2);
    EXPECT_EQ(doc.tempoMap[0].tick, 0);
    EXPECT_EQ(doc.tempoMap[0].bpm, 110); // the last written at tick 0
    EXPECT_EQ(doc.tempoMap[1].tick, 268'435'455);
    EXPECT_EQ(doc.tempoMap[1].bpm, 140);

    ASSERT_EQ(doc.timeSignatures.size(), 2);
    EXPECT_EQ(doc.timeSignatures[0].tick, 0);
    // Three signatures land on tick 0, the last through its negative clock, and the last one
    // written, 5/4, replaces the others.
    EXPECT_EQ(doc.timeSignatures[0].numerator, 5);
    EXPECT_EQ(doc.timeSignatures[1].tick, 268'435'455);
    EXPECT_EQ(doc.timeSignatures[1].numerator, 6);
}

TEST_F(TSSLNParserTest, TimeSignaturesAreRepairedOrIgnored)
{
    // A signature of 100/5 becomes 64/4. As it starts at clock 1920, it is also set at tick 0, so
    // one written signature gives two entries. The node with beats but neither a clock nor a beat
    // type is ignored.
    const MusicDocument doc = parsed(tsslnSongProject(
        {{note(0)},
         {},
         {tsslnTime(1920, 100, 5),
          tsslnNode(QStringLiteral("Time"), {{QStringLiteral("Beats"), tsslnInt(3)}})}}));
    ASSERT_EQ(doc.timeSignatures.size(), 2);
    EXPECT_EQ(doc.timeSignatures[0].tick, 0);
    EXPECT_EQ(doc.timeSignatures[0].numerator, 64);
    EXPECT_EQ(doc.timeSignatures[0].denominator, 4);
    EXPECT_EQ(doc.timeSignatures[1].tick, 960);
    ASSERT_TRUE(findNotice(doc, ImportNoticeKind::meterClamped()));
    // One place for the one signature in the file: neither the entry added at tick 0 nor the
    // ignored node is reported.
    EXPECT_EQ(findNotice(doc, ImportNoticeKind::meterClamped())->places.size(), 1);

    const MusicDocument none = parsed(tsslnSongProject({{note(0)}}));
    ASSERT_EQ(none.timeSignatures.size(), 1);
    EXPECT_EQ(none.timeSignatures[0].numerator, 4);
}

TEST_F(TSSLNParserTest, PhonemesBreathsAndVoiceEffects)
{
    // Makes the extra properties for a note that spells out its phonemes.
    const auto phoneme = [](const char *text) {
        return TSSLNProps{{QStringLiteral("Phoneme"), tsslnString(QString::fromUtf8(text))}};
    };
    const MusicDocument doc = parsed(
        tsslnSongProject({{tsslnNote(0, 960, 0, 4, "", phoneme(" k,a ")),
                           tsslnNote(960, 960, 0, 4, "カ", phoneme("k,a")),
                           tsslnNote(1920, 960, 0, 4, "さ", phoneme("k,a")),
                           tsslnNote(2880, 960, 0, 4, "た",
                                     {{QStringLiteral("Breath"), tsslnBool(true)},
                                      {QStringLiteral("SpecialSymbolFalsetto"), tsslnBool(true)},
                                      {QStringLiteral("SpecialSymbolRaspy"), tsslnBool(true)},
                                      {QStringLiteral("NoteLanguage"), tsslnInt(2)}}),
                           tsslnNote(3840, 960, 0, 4, "な",
                                     {{QStringLiteral("Breath"), tsslnInt(1)},
                                      {QStringLiteral("NoteLanguage"), tsslnString("2")}})}}));
    const NoteList &notes = doc.tracks[0].notes;
    ASSERT_EQ(notes.size(), 5);
    // An empty lyric is filled from the phonemes, and the spaces around them in the file do not
    // get in the way.
    EXPECT_EQ(notes[0].lyric, QStringLiteral("か"));
    EXPECT_EQ(placeTexts(findNotice(doc, Kinds::cevioLyricFromPhoneme(), 0)),
              QStringList{QStringLiteral("→か（k,a）")});
    // A lyric the phonemes spell, in either kana, records nothing; another
    // lyric keeps the phonemes in the report only.
    EXPECT_EQ(placeTexts(findNotice(doc, ImportNoticeKind::phonemeOverride(), 0)),
              QStringList{QStringLiteral("さ→か（k,a）")});

    EXPECT_TRUE(notes[3].hasBreathAfter);
    // The breath flag counts only as a real boolean; the last note writes it as the number 1 and
    // gets no breath.
    EXPECT_FALSE(notes[4].hasBreathAfter);
    EXPECT_TRUE(findNotice(doc, ImportNoticeKind::breathConverted(), 0));
    EXPECT_TRUE(findNotice(doc, ImportNoticeKind::falsetto(), 0));
    // Raspy voice and note language share one place joined by a dot, while falsetto has a notice
    // of its own. The last note's language is written as text and adds no second place.
    const ImportNotice *params = findNotice(doc, ImportNoticeKind::synthParameters(), 0);
    ASSERT_TRUE(params);
    EXPECT_EQ(placeTexts(params), QStringList{QStringLiteral("しゃがれ声・音ごとの言語")});
}

TEST_F(TSSLNParserTest, VoiceSettingsAreListedOncePerLabel)
{
    // GlobalTune is written as text on purpose: the first check below expects no label although it
    // is there, so a value of the wrong type is not taken for a setting.
    const auto globals = [](double vibAmp, double husky) {
        return tsslnNode(QStringLiteral("GlobalParameters"),
                         {{QStringLiteral("GlobalVibAmp"), tsslnDouble(vibAmp)},
                          {QStringLiteral("GlobalHusky"), tsslnDouble(husky)},
                          {QStringLiteral("GlobalTune"), tsslnString("5")}});
    };
    const auto emotions = [](double a, double b) {
        return tsslnNode(QStringLiteral("VoiceInformation"), {},
                         {tsslnNode(QStringLiteral("EmotionList"), {},
                                    {tsslnNode(QStringLiteral("Emotion"),
                                               {{QStringLiteral("Ratio"), tsslnDouble(a)}}),
                                     tsslnNode(QStringLiteral("Emotion"),
                                               {{QStringLiteral("Ratio"), tsslnDouble(b)}})})});
    };
    // A curve node without a Data child stands for a curve that was never drawn.
    const auto curve = [](const char *type, bool data) {
        std::vector<TSSLNNode> kids;
        if (data)
            kids.push_back(tsslnNode(QStringLiteral("Data")));
        return tsslnNode(QString::fromLatin1(type), {}, kids);
    };
    // Puts the given nodes into a one-note song and returns the labels reported. The note starts
    // at clock 1920, so each place is expected at tick 960, where the singing begins, and not at
    // 0. Without a notice the list is empty.
    const auto labels = [&](std::vector<TSSLNNode> extra) {
        const MusicDocument doc =
            parsed(tsslnSongProject({{note(1920)}, {}, {}, std::move(extra)}));
        const ImportNotice *tuning = findNotice(doc, Kinds::cevioTuningCurves(), 0);
        if (tuning) {
            for (const ImportNotice::Place &place : tuning->places)
                EXPECT_EQ(place.tick, 960);
        }
        return placeTexts(tuning);
    };

    // These are the neutral settings: vibrato at 1, husky at 0 and the whole mix on the first
    // emotion. The tiny excess over 1 shows that the comparison allows for rounding.
    EXPECT_EQ(labels({globals(1.0000000001, 0), emotions(1.0, 0)}), QStringList{});
    EXPECT_EQ(labels({globals(1.1, 0.5), emotions(0.5, 0.5)}),
              (QStringList{QStringLiteral("トラック全体の声の調整（トラック全体）"),
                           QStringLiteral("歌い方の配合（トラック全体）")}));
    // Seven curves give four labels. C0 has no data and is left out, Alpha and Husky share the
    // voice quality label, and the two vibrato curves share another.
    EXPECT_EQ(labels({tsslnNode(QStringLiteral("Parameter"), {},
                                {curve("LogF0", true), curve("C0", false), curve("Alpha", true),
                                 curve("Husky", true), curve("VibAmp", true), curve("VibFrq", true),
                                 curve("Timing", true)})}),
              (QStringList{QStringLiteral("ピッチ曲線（トラック全体）"),
                           QStringLiteral("声質（トラック全体）"),
                           QStringLiteral("ビブラート（トラック全体）"),
                           QStringLiteral("タイミング（トラック全体）")}));
}

TEST_F(TSSLNParserTest, TracksWithoutNotesReportTheirDroppedNotesForTheSong)
{
    // The single note has no length, so it is dropped and its track never enters the document.
    const QByteArray dropped = tsslnTree(tsslnState({{tsslnNote(0, 0, 0, 4, "あ")}}));
    const QByteArray good = tsslnTree(tsslnState({{note(0)}}));
    const MusicDocument doc = parsed(tsslnProject({tsslnTrack(dropped), tsslnTrack(good)}));
    ASSERT_EQ(doc.tracks.size(), 1);
    // The notice cannot hang on a track that was left out, so it belongs to the song. The good
    // track now has index 0 and must not inherit it.
    EXPECT_TRUE(findNotice(doc, Kinds::cevioNotesDropped(), std::nullopt));
    EXPECT_FALSE(findNotice(doc, Kinds::cevioNotesDropped(), 0));
    // The state was readable and merely had nothing to sing, so the error is noNotes.
    EXPECT_EQ(errorOf(tsslnProject({tsslnTrack(dropped)})), Error::noNotes);
}

TEST_F(TSSLNParserTest, TheNoteLimitCountsKeptNotesOnly)
{
    // The count goes on over the tracks: start where earlier tracks left it.
    const TSSLNNode state = tsslnState({{note(0), tsslnNote(0, 0, 0, 4, {}), note(960)}});
    TSSLNTrackReader atLimit(state);
    // Starting two below the limit reaches the edge with three notes instead of a huge song. The
    // two real notes bring the count exactly to the limit; the one without length is not counted,
    // or the read would fail.
    int64_t kept = ImportLimit::maxNotes - 2;
    EXPECT_TRUE(atLimit.readNotes(kept));
    EXPECT_EQ(kept, ImportLimit::maxNotes);

    TSSLNTrackReader overLimit(state);
    // One below the limit, the same two kept notes end one above it, and the read is refused.
    kept = ImportLimit::maxNotes - 1;
    EXPECT_FALSE(overLimit.readNotes(kept));
}

TEST_F(TSSLNParserTest, EveryErrorAndNoticeTextIsTranslated)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    // The errors are listed by hand, so a new one has to be added here to be covered. A text equal
    // to its key would mean that the lookup found no translation.
    for (Error error : {Error::notTSSLN, Error::noNotes, Error::damaged, Error::unreadableTracks,
                        Error::tooManyNotes}) {
        const QString shown = TSSLNParser::localizedDescription(error);
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_NE(shown, TSSLNParser::errorKey(error)) << int(error);
    }
    // The limit is written into the message as a number, so this text changes when the note limit
    // does.
    EXPECT_TRUE(TSSLNParser::localizedDescription(Error::tooManyNotes).contains(u"200000"));
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
}

} // namespace
} // namespace orvel::testing

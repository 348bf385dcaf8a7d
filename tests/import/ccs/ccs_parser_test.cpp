#include "import/ccs/ccs_parser.h"

#include "base/app_language.h"
#include "import/ccs/ccs_element_tree.h"
#include "import/ccs/ccs_song_reader.h"
#include "import/ccs/ccs_timeline.h"
#include "import/ccs/cevio_notice_kinds.h"
#include "import/ccs/cevio_notice_lookup.h"
#include "import/import_limit.h"
#include "model/song_import_notices.h"

#include <gtest/gtest.h>

namespace orvel::testing {
namespace {

using Error = CCSParser::ParseError;
using Kinds = CeVIONoticeKinds;

// A CeVIO project as the editor saves it: song units under Units, their
// groups under Groups.
QByteArray project(const QString &units, const QString &groups = {})
{
    return (QStringLiteral("\uFEFF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Scenario><Sequence>"
                           "<Scene><Units>") +
            units + QStringLiteral("</Units><Groups>") + groups +
            QStringLiteral("</Groups></Scene></Sequence></Scenario>"))
        .toUtf8();
}

QString unit(const QString &song, const QString &group = {})
{
    return QStringLiteral("<Unit Category=\"SingerSong\" Group=\"%1\"><Song Version=\"1.02\">%2"
                          "</Song></Unit>")
        .arg(group, song);
}

QString tempo(const QString &sounds)
{
    return QStringLiteral("<Tempo>") + sounds + QStringLiteral("</Tempo>");
}

QString beat(const QString &times)
{
    return QStringLiteral("<Beat>") + times + QStringLiteral("</Beat>");
}

QString score(const QString &notes, const QString &attributes = {})
{
    return QStringLiteral("<Score%1>%2</Score>").arg(attributes, notes);
}

QString note(int64_t clock, int64_t duration = 960, const QString &lyric = QStringLiteral("ら"),
             const QString &extra = {})
{
    return QStringLiteral("<Note Clock=\"%1\" PitchStep=\"0\" PitchOctave=\"4\" Duration=\"%2\" "
                          "Lyric=\"%3\" %4/>")
        .arg(clock)
        .arg(duration)
        .arg(lyric, extra);
}

QString group(const QString &id, const QString &attributes)
{
    return QStringLiteral("<Group Id=\"%1\" %2/>").arg(id, attributes);
}

class CCSParserTest : public ::testing::Test {
  protected:
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }

    static MusicDocument parsed(const QByteArray &data)
    {
        CCSParser::Result result = CCSParser::parse(data, QStringLiteral("song"));
        EXPECT_TRUE(result.ok()) << (result.error ? int(*result.error) : -1);
        return result.document.value_or(MusicDocument{});
    }

    static std::optional<Error> errorOf(const QByteArray &data)
    {
        return CCSParser::parse(data, QStringLiteral("song")).error;
    }

    static QList<int64_t> ticks(const NoteList &notes)
    {
        QList<int64_t> out;
        for (const NoteEvent &n : notes)
            out.append(n.tick);
        return out;
    }
};

TEST_F(CCSParserTest, ReadsTheCeVIOProjectLayout)
{
    const MusicDocument doc = parsed(project(
        unit(tempo(QStringLiteral("<Sound Clock=\"0\" Tempo=\"150.00\"/>")) +
                 beat(QStringLiteral("<Time Clock=\"0\" Beats=\"3\" BeatType=\"4\"/>")) +
                 score(QStringLiteral("<Key Clock=\"0\" Fifths=\"0\" Mode=\"0\"/>") + note(1440) +
                       QStringLiteral("<Note Clock=\"2400\" PitchStep=\"9\" PitchOctave=\"5\" "
                                      "Duration=\"481\" Lyric=\" ど \"/>")),
             QStringLiteral("g1")),
        group(QStringLiteral("g1"), QStringLiteral("Name=\"  Lead  \" IsMuted=\"false\""))));
    EXPECT_EQ(doc.title, QStringLiteral("song"));
    EXPECT_EQ(doc.ppq, 480);
    ASSERT_EQ(doc.tracks.size(), 1);
    const MusicTrack &track = doc.tracks[0];
    EXPECT_EQ(track.name, QStringLiteral("Lead"));
    ASSERT_EQ(track.notes.size(), 2);
    EXPECT_EQ(track.notes[0].tick, 720);
    EXPECT_EQ(track.notes[0].duration, 480);
    EXPECT_EQ(track.notes[0].pitch, 60);
    EXPECT_EQ(track.notes[1].tick, 1200);
    EXPECT_EQ(track.notes[1].duration, 240);
    EXPECT_EQ(track.notes[1].pitch, 81);
    EXPECT_EQ(track.notes[1].lyric, QStringLiteral(" ど ")); // lyrics are taken as written
    ASSERT_EQ(doc.tempoMap.size(), 1);
    EXPECT_EQ(doc.tempoMap[0].bpm, 150);
    ASSERT_EQ(doc.timeSignatures.size(), 1);
    EXPECT_EQ(doc.timeSignatures[0].numerator, 3);
    EXPECT_TRUE(doc.importNotices.isEmpty());
}

TEST_F(CCSParserTest, SongsBecomeTracksInDocumentOrder)
{
    const MusicDocument doc = parsed(
        project(unit(score(note(0, 960, QStringLiteral("A"))), QStringLiteral("missing")) +
                    unit(score(note(0, 960, QStringLiteral("B"))), QStringLiteral("b")) +
                    unit(score(note(0, 960, QStringLiteral("C")))),
                group(QStringLiteral("b"), QStringLiteral("Name=\"Bee\"")) +
                    group(QStringLiteral("b"), QStringLiteral("Name=\"Second of one Id\""))));
    ASSERT_EQ(doc.tracks.size(), 3);
    EXPECT_EQ(doc.tracks[0].notes[0].lyric, QStringLiteral("A"));
    EXPECT_EQ(doc.tracks[0].name, QStringLiteral("Track 1"));
    EXPECT_EQ(doc.tracks[1].name, QStringLiteral("Bee"));
    EXPECT_EQ(doc.tracks[2].notes[0].lyric, QStringLiteral("C"));
    EXPECT_EQ(doc.tracks[2].name, QStringLiteral("Track 3"));
}

TEST_F(CCSParserTest, AnEmptyLeadInBarIsTakenOff)
{
    struct Case {
        const char *what;
        QString times;
        int64_t firstClock;
        int64_t firstTick;
    } cases[] = {
        {"4/4, note at the end of bar 1", {}, 3840, 0},
        {"4/4, note inside bar 1", {}, 3839, 1919},
        {"6/8", QStringLiteral("<Time Clock=\"0\" Beats=\"6\" BeatType=\"8\"/>"), 2880, 0},
        {"3/4", QStringLiteral("<Time Clock=\"0\" Beats=\"3\" BeatType=\"4\"/>"), 2880, 0},
        {"beat type 0", QStringLiteral("<Time Clock=\"0\" Beats=\"2\" BeatType=\"0\"/>"), 7680, 0},
        {"the last signature at or before 0 counts",
         QStringLiteral("<Time Clock=\"-10\" Beats=\"2\" BeatType=\"4\"/>"
                        "<Time Clock=\"0\" Beats=\"3\" BeatType=\"4\"/>"
                        "<Time Clock=\"2880\" Beats=\"4\" BeatType=\"4\"/>"),
         2880, 0},
    };
    for (const Case &c : cases) {
        const MusicDocument doc = parsed(
            project(unit(beat(c.times) + score(note(c.firstClock) + note(c.firstClock + 960)))));
        ASSERT_EQ(doc.tracks.size(), 1) << c.what;
        EXPECT_EQ(doc.tracks[0].notes[0].tick, c.firstTick) << c.what;
        EXPECT_EQ(doc.tracks[0].notes[1].tick, c.firstTick + 480) << c.what;
    }

    // Tempos in the removed bar fall on tick 0; the one written later holds.
    const MusicDocument doc =
        parsed(project(unit(tempo(QStringLiteral("<Sound Clock=\"0\" Tempo=\"100\"/>"
                                                 "<Sound Clock=\"1920\" Tempo=\"90\"/>")) +
                            score(note(3840)))));
    ASSERT_EQ(doc.tempoMap.size(), 1);
    EXPECT_EQ(doc.tempoMap[0].tick, 0);
    EXPECT_EQ(doc.tempoMap[0].bpm, 90);
}

TEST_F(CCSParserTest, TheLaterOfTwoEventsOnOneTickHolds)
{
    const MusicDocument doc = parsed(
        project(unit(tempo(QStringLiteral("<Sound Clock=\"960\" Tempo=\"100\"/>"
                                          "<Sound Clock=\"960\" Tempo=\"0\"/>"
                                          "<Sound Clock=\"960\" Tempo=\"110\"/>")) +
                     beat(QStringLiteral("<Time Clock=\"960\" Beats=\"3\" BeatType=\"4\"/>"
                                         "<Time Clock=\"960\" Beats=\"5\" BeatType=\"4\"/>")) +
                     score(note(0)))));
    ASSERT_EQ(doc.tempoMap.size(), 2);
    EXPECT_EQ(doc.tempoMap[0].bpm, 110); // tick 0 takes the speed of the first kept tempo
    EXPECT_EQ(doc.tempoMap[1].tick, 480);
    EXPECT_EQ(doc.tempoMap[1].bpm, 110);
    // The repaired tempo was overridden on its tick, so it is not reported.
    EXPECT_FALSE(findNotice(doc, Kinds::cevioTempoFixed()));
    ASSERT_EQ(doc.timeSignatures.size(), 2);
    EXPECT_EQ(doc.timeSignatures[0].numerator, 5);
    EXPECT_EQ(doc.timeSignatures[1].tick, 480);
    EXPECT_EQ(doc.timeSignatures[1].numerator, 5);
}

TEST_F(CCSParserTest, EventTicksStayInsideTheTickRange)
{
    const MusicDocument doc = parsed(project(unit(
        tempo(QStringLiteral("<Sound Clock=\"-99999999999999\" Tempo=\"100\"/>"
                             "<Sound Clock=\"999999999999999\" Tempo=\"120\"/>"
                             "<Sound Clock=\"99999999999999\" Tempo=\"110\"/>")) +
        beat(QStringLiteral("<Time Clock=\"9223372036854775807\" Beats=\"3\" BeatType=\"4\"/>")) +
        score(note(0)))));
    ASSERT_EQ(doc.tempoMap.size(), 2);
    EXPECT_EQ(doc.tempoMap[0].tick, 0);
    EXPECT_EQ(doc.tempoMap[0].bpm, 100);
    EXPECT_EQ(doc.tempoMap[1].tick, 268'435'455);
    EXPECT_EQ(doc.tempoMap[1].bpm, 120);
    ASSERT_EQ(doc.timeSignatures.size(), 2);
    EXPECT_EQ(doc.timeSignatures[1].tick, 268'435'455);
}

TEST_F(CCSParserTest, TemposAreRepairedAndReported)
{
    const MusicDocument doc = parsed(
        project(unit(tempo(QStringLiteral("<Sound Clock=\"0\" Tempo=\"0\"/>"
                                          "<Sound Clock=\"1920\" Tempo=\" 1200 \"/>"
                                          "<Sound Clock=\"3840\" Tempo=\"0.5\"/>"
                                          "<Sound Clock=\"5760\" Tempo=\"abc\"/>"
                                          "<Sound Clock=\"x\" Tempo=\"150\"/>"
                                          "<Sound Clock=\"7680\"/><Sound Clock=\"0\" Tempo=\"\"/>"
                                          "<Sound Clock=\"9600\" Tempo=\"nan\"/>")) +
                     score(note(0)))));
    ASSERT_EQ(doc.tempoMap.size(), 4);
    EXPECT_EQ(doc.tempoMap[0].bpm, 120);
    EXPECT_EQ(doc.tempoMap[1].bpm, 1000);
    EXPECT_EQ(doc.tempoMap[2].bpm, 1);
    EXPECT_EQ(doc.tempoMap[3].tick, 4800);
    EXPECT_EQ(doc.tempoMap[3].bpm, 120);
    const ImportNotice *fixed = findNotice(doc, Kinds::cevioTempoFixed());
    ASSERT_TRUE(fixed);
    EXPECT_EQ(placeTexts(fixed),
              (QStringList{QStringLiteral("0 ⇒ 120"), QStringLiteral("1200 ⇒ 1000"),
                           QStringLiteral("0.5 ⇒ 1"), QStringLiteral("nan ⇒ 120"),
                           QStringLiteral("Tempo=abc ⇒ 使いません"),
                           QStringLiteral("Clock=x・Tempo=150 ⇒ 使いません")}));
    EXPECT_EQ(fixed->places[1].tick, 960);
    EXPECT_EQ(fixed->places[4].tick, 0);

    // Another interface language changes the last word only.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    const MusicDocument english =
        parsed(project(unit(tempo(QStringLiteral("<Sound Tempo=\"abc\"/>")) + score(note(0)))));
    EXPECT_EQ(placeTexts(findNotice(english, Kinds::cevioTempoFixed())),
              QStringList{QStringLiteral("Tempo=abc ⇒ not used")});
}

TEST_F(CCSParserTest, TempoMapDefaultsAndStartsAtZero)
{
    const MusicDocument none =
        parsed(project(unit(tempo(QStringLiteral("<Sound Clock=\"0\"/>")) + score(note(0)))));
    ASSERT_EQ(none.tempoMap.size(), 1);
    EXPECT_EQ(none.tempoMap[0].bpm, 120);
    EXPECT_TRUE(none.importNotices.isEmpty());

    const MusicDocument late = parsed(project(
        unit(tempo(QStringLiteral("<Sound Clock=\"9600\" Tempo=\"95\"/>")) + score(note(0)))));
    ASSERT_EQ(late.tempoMap.size(), 2);
    EXPECT_EQ(late.tempoMap[0].tick, 0);
    EXPECT_EQ(late.tempoMap[0].bpm, 95);
    EXPECT_EQ(late.tempoMap[1].tick, 4800);

    // Only the first song with tempos gives them; skipped texts before it stay.
    const MusicDocument two =
        parsed(project(unit(tempo(QStringLiteral("<Sound Tempo=\"?\"/>")) + score(note(0))) +
                       unit(tempo(QStringLiteral("<Sound Tempo=\"80\"/>")) + score(note(0))) +
                       unit(tempo(QStringLiteral("<Sound Tempo=\"70\"/>")) + score(note(0)))));
    ASSERT_EQ(two.tempoMap.size(), 1);
    EXPECT_EQ(two.tempoMap[0].bpm, 80);
    EXPECT_EQ(placeTexts(findNotice(two, Kinds::cevioTempoFixed())),
              QStringList{QStringLiteral("Tempo=? ⇒ 使いません")});
}

TEST_F(CCSParserTest, UnreadableSignaturesAreRepaired)
{
    const MusicDocument doc = parsed(
        project(unit(beat(QStringLiteral("<Time Clock=\"1920\" Beats=\"x\" BeatType=\"4\"/>"
                                         "<Time Clock=\"3840\" Beats=\"3\" BeatType=\"5\"/>")) +
                     score(note(0)))));
    ASSERT_EQ(doc.timeSignatures.size(), 3);
    EXPECT_EQ(doc.timeSignatures[0].tick, 0);
    EXPECT_EQ(doc.timeSignatures[1].tick, 960);
    EXPECT_EQ(doc.timeSignatures[1].numerator, 4);
    EXPECT_EQ(doc.timeSignatures[2].numerator, 3);
    EXPECT_EQ(doc.timeSignatures[2].denominator, 4);
    const ImportNotice *clamped = findNotice(doc, ImportNoticeKind::meterClamped());
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->places.size(), 2);
}

TEST_F(CCSParserTest, NotesWithoutPositionOrLengthAreDropped)
{
    const MusicDocument doc = parsed(project(
        unit(score(note(-960, 1, QStringLiteral("a")) + note(960, 2, QStringLiteral("b")) +
                   note(1920, 3, QStringLiteral("c")) + note(2880, 960, QStringLiteral("d")) +
                   QStringLiteral("<Note Duration=\"480\" Lyric=\"あ\"/>") +
                   QStringLiteral("<Note Clock=\"4800\" Duration=\"0\"/>") +
                   QStringLiteral("<Note Clock=\"5760\" Duration=\"x\" Lyric=\"う\"/>")))));
    const NoteList &notes = doc.tracks[0].notes;
    EXPECT_EQ(ticks(notes), (QList<int64_t>{0, 480, 960, 1440}));
    EXPECT_EQ(notes[0].duration, 1);
    EXPECT_EQ(notes[1].duration, 1);
    EXPECT_EQ(notes[2].duration, 1);
    EXPECT_EQ(notes[3].duration, 480);

    const ImportNotice *dropped = findNotice(doc, Kinds::cevioNotesDropped(), 0);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(placeTexts(dropped), (QStringList{QStringLiteral("あ（Clock=—・Duration=480）"),
                                                QStringLiteral("(空)（Clock=4800・Duration=0）"),
                                                QStringLiteral("う（Clock=5760・Duration=x）")}));
    // Without a clock: where the song had got to, the note written before it.
    EXPECT_EQ(dropped->places[0].tick, 1440);
    EXPECT_EQ(dropped->places[1].tick, 2400);
}

TEST_F(CCSParserTest, PitchesAreReadOrGuessed)
{
    struct Case {
        const char *attributes;
        int64_t pitch;
        const char *place; // nullptr: no guessed-pitch place
    } cases[] = {
        {"PitchStep=\"7\" PitchOctave=\"4\"", 67, nullptr},
        {"PitchStep=\"7\"", 67, "ら（PitchStep=7・PitchOctave=— ⇒ G4）"},
        {"PitchOctave=\"5\"", 72, "ら（PitchStep=—・PitchOctave=5 ⇒ C5）"},
        {"PitchStep=\"11\" PitchOctave=\"9\"", 127, "ら（PitchStep=11・PitchOctave=9 ⇒ G9）"},
        {"PitchStep=\"-1\" PitchOctave=\"-1\"", 0, "ら（PitchStep=-1・PitchOctave=-1 ⇒ C-1）"},
        {"PitchStep=\"2.4\" PitchOctave=\"4\"", 62, nullptr},
        {"PitchStep=\"0\" PitchOctave=\"9223372036854775807\"", 127,
         "ら（PitchStep=0・PitchOctave=92233720368… ⇒ G9）"},
        {"PitchStep=\"-9223372036854775807\" PitchOctave=\"-9223372036854775807\"", 0,
         "ら（PitchStep=-9223372036…・PitchOctave=-9223372036… ⇒ C-1）"},
        {"PitchStep=\"a\" PitchOctave=\"4\"", 60, "ら（PitchStep=a・PitchOctave=4 ⇒ C4）"},
    };
    for (const Case &c : cases) {
        const MusicDocument doc = parsed(project(
            unit(score(QStringLiteral("<Note Clock=\"0\" Duration=\"960\" Lyric=\"ら\" %1/>")
                           .arg(QString::fromUtf8(c.attributes))))));
        ASSERT_EQ(doc.tracks.size(), 1) << c.attributes;
        EXPECT_EQ(doc.tracks[0].notes[0].pitch, c.pitch) << c.attributes;
        const ImportNotice *guessed = findNotice(doc, Kinds::cevioPitchGuessed(), 0);
        if (!c.place) {
            EXPECT_FALSE(guessed) << c.attributes;
            continue;
        }
        ASSERT_TRUE(guessed) << c.attributes;
        EXPECT_EQ(placeTexts(guessed), QStringList{QString::fromUtf8(c.place)});
        EXPECT_EQ(guessed->places[0].noteID, doc.tracks[0].notes[0].id);
    }
}

TEST_F(CCSParserTest, MuteAndSoloFollowTheGroups)
{
    const auto tracks = [](const QString &groups, int count) {
        QString units;
        for (int i = 0; i < count; ++i)
            units += unit(score(note(0)), QStringLiteral("g%1").arg(i));
        return parsed(project(units, groups)).tracks;
    };
    // Muting every track would leave nothing to hear: that is undone.
    const QList<MusicTrack> one =
        tracks(group(QStringLiteral("g0"), QStringLiteral("IsMuted=\"TRUE\"")), 1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_FALSE(one[0].isMuted);

    const QList<MusicTrack> two =
        tracks(group(QStringLiteral("g0"), QStringLiteral("IsSolo=\"true\"")) +
                   group(QStringLiteral("g1"), QStringLiteral("IsSolo=\"false\"")),
               2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_FALSE(two[0].isMuted);
    EXPECT_TRUE(two[1].isMuted);
    EXPECT_FALSE(two[0].isSolo);
    EXPECT_FALSE(two[1].isSolo);
}

TEST_F(CCSParserTest, BreathsPhonemesAndTuning)
{
    const MusicDocument doc = parsed(project(
        unit(score(note(3840, 960, {}, QStringLiteral("Phonetic=\"k,a\" Breath=\"True\"")) +
                       note(4800, 960, QStringLiteral("か"), QStringLiteral("Phonetic=\"k a\"")) +
                       note(5760, 960, QStringLiteral("さ"), QStringLiteral("Phonetic=\"k,a\"")) +
                       note(6720, 960, {}, QStringLiteral("Phonetic=\"   \"")),
                   QStringLiteral(" Alpha=\"0.1\" Husky=\"0\" VibAmp=\" 2\" Emotion0=\"0.5\" "
                                  "Emotion1=\"0.5\" Emotion2=\"0\"")) +
             QStringLiteral("<Parameter><LogF0 Length=\"10\"><Data Index=\"0\">5.1</Data></LogF0>"
                            "<C0 Length=\"10\"/><Alpha><Data>1</Data></Alpha>"
                            "<Husky><Data>1</Data></Husky></Parameter>"))));
    const NoteList &notes = doc.tracks[0].notes;
    ASSERT_EQ(notes.size(), 4);
    EXPECT_EQ(notes[0].tick, 0); // the empty lead-in bar was taken off
    EXPECT_EQ(notes[0].lyric, QStringLiteral("か"));
    EXPECT_TRUE(notes[0].hasBreathAfter);
    EXPECT_TRUE(notes[3].lyric.isEmpty());

    EXPECT_EQ(placeTexts(findNotice(doc, Kinds::cevioLyricFromPhoneme(), 0)),
              QStringList{QStringLiteral("→か（k,a）")});
    EXPECT_EQ(placeTexts(findNotice(doc, ImportNoticeKind::phonemeOverride(), 0)),
              QStringList{QStringLiteral("さ→か（k,a）")});
    // The breath was recorded before the phonemes filled the lyric.
    EXPECT_EQ(placeTexts(findNotice(doc, ImportNoticeKind::breathConverted(), 0)).size(), 1);

    const ImportNotice *tuning = findNotice(doc, Kinds::cevioTuningCurves(), 0);
    ASSERT_TRUE(tuning);
    EXPECT_EQ(placeTexts(tuning),
              (QStringList{QStringLiteral("ピッチ曲線（トラック全体）"),
                           QStringLiteral("声質（トラック全体）"),
                           QStringLiteral("トラック全体の声の調整（トラック全体）"),
                           QStringLiteral("歌い方の配合（トラック全体）")}));
    EXPECT_EQ(tuning->count, 4);
}

TEST_F(CCSParserTest, SongsWithoutKeptNotesMakeNoTrack)
{
    const MusicDocument doc = parsed(
        project(unit(score(QStringLiteral("<Note Clock=\"0\" Duration=\"0\" Lyric=\"あ\"/>"))) +
                unit(score(note(0)))));
    ASSERT_EQ(doc.tracks.size(), 1);
    EXPECT_EQ(doc.tracks[0].name, QStringLiteral("Track 1"));
    EXPECT_TRUE(findNotice(doc, Kinds::cevioNotesDropped(), std::nullopt));
    EXPECT_FALSE(findNotice(doc, Kinds::cevioNotesDropped(), 0));

    EXPECT_EQ(errorOf(project(unit(score(QStringLiteral("<Note Clock=\"0\"/>"))))), Error::noNotes);
    EXPECT_EQ(errorOf(project({})), Error::noNotes);
}

QByteArray nested(int depth, const QString &innermost)
{
    QString xml;
    for (int i = 1; i < depth; ++i)
        xml += QStringLiteral("<N>");
    xml += innermost;
    for (int i = 1; i < depth; ++i)
        xml += QStringLiteral("</N>");
    return xml.toUtf8();
}

TEST_F(CCSParserTest, BrokenXMLAndTheDepthLimit)
{
    EXPECT_EQ(errorOf({}), Error::invalidXML);
    EXPECT_EQ(errorOf("not xml at all"), Error::invalidXML);
    EXPECT_EQ(errorOf("<?xml version=\"1.0\"?>"), Error::invalidXML);
    const QByteArray whole = project(unit(score(note(0))));
    EXPECT_EQ(errorOf(whole.left(whole.size() - 10)), Error::invalidXML);

    // Elements may nest 512 deep (empty elements do not count); one level
    // more is refused before any parsing.
    const QString song = QStringLiteral("<Song><Note Clock=\"0\" Duration=\"960\"/></Song>");
    EXPECT_EQ(parsed(nested(512, song)).tracks.size(), 1);
    EXPECT_EQ(errorOf(nested(513, song)), Error::invalidXML);

    // An outside entity is never fetched: declaring it refuses the file.
    EXPECT_EQ(errorOf("<!DOCTYPE S [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><S><Song>"
                      "<Note Clock=\"0\" Duration=\"960\" Lyric=\"&x;\"/></Song></S>"),
              Error::invalidXML);

    // Entities that multiply into millions of characters are refused.
    QByteArray laughs = "<!DOCTYPE S [<!ENTITY a0 \"hahahahahahahahahaha\">";
    for (int level = 1; level <= 6; ++level) {
        laughs += "<!ENTITY a" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += "&a" + QByteArray::number(level - 1) + ';';
        laughs += "\">";
    }
    laughs += "]><S><Song><Note Clock=\"0\" Duration=\"960\" Lyric=\"&a6;\"/></Song></S>";
    EXPECT_EQ(errorOf(laughs), Error::invalidXML);
}

TEST_F(CCSParserTest, TheNoteLimitCountsKeptNotesOnly)
{
    const std::optional<CCSElementTree> tree = CCSElementTree::read(project(
        unit(score(note(0) + QStringLiteral("<Note Clock=\"0\" Duration=\"0\"/>") + note(960)))));
    ASSERT_TRUE(tree);
    const QList<CCSElementTree::Index> songs = tree->descendants(CCSElementTree::root, u"Song");
    const CCSTimeline timeline(*tree, songs);

    // The count goes on over the songs: start where earlier songs left it.
    CCSSongReader atLimit(*tree, timeline);
    int64_t kept = ImportLimit::maxNotes - 2;
    EXPECT_TRUE(atLimit.readNotes(songs[0], kept));
    EXPECT_EQ(kept, ImportLimit::maxNotes);

    CCSSongReader overLimit(*tree, timeline);
    kept = ImportLimit::maxNotes - 1;
    EXPECT_FALSE(overLimit.readNotes(songs[0], kept));
}

TEST_F(CCSParserTest, ErrorsAreTranslated)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    for (Error error : {Error::invalidXML, Error::noNotes, Error::tooManyNotes})
        EXPECT_NE(CCSParser::localizedDescription(error), CCSParser::errorKey(error));
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
}

} // namespace
} // namespace orvel::testing

/*
 * Feeds whole files to MusicXMLParser and checks what comes back: a typed error, or a document
 * with its title, tracks, mute flags and notices. Most tests are tables of small scores made with
 * the fixture builders or packed into zips in memory, run row by row under a SCOPED_TRACE that
 * names the failing row. The last test imports a shared corpus from disk and compares track and
 * note counts with a list, in both directions: listed files must import as stated, and files found
 * must be listed.
 */
#include "import/musicxml/musicxml_parser.h"
#include "musicxml_fixture.h"
#include "zip_test_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using Kind = MusicXMLError::Kind;

// Each call uses a fresh parser, so no state carries over between cases. The file name matters as
// well as the bytes: it takes part in choosing the error and supplies the title when the score has
// none.
MusicXMLImportResult importBytes(const QByteArray &bytes,
                                 const QString &fileName = QStringLiteral("song.musicxml"))
{
    MusicXMLParser parser;
    return parser.parse(bytes, fileName);
}

// Built before main runs. The fixture functions it calls read no globals, so the order in which
// source files are initialised does not matter.
const QString kOneNote = scoreWith(measure(divisions(1) + note("C", 4, 1, lyric("あ"))));

struct ErrorCase {
    const char *name;
    QByteArray bytes;
    QString fileName;
    Kind kind;
    // Left empty, the message text is not checked and only the kind counts.
    QString shownText; // a part of the filled message, when it matters
};

QList<ErrorCase> errorCases()
{
    // The row that uses it expects "abcdefghijklmnopqrs…" directly followed by the closing
    // bracket: 19 letters and the ellipsis, 20 characters in place of 25.
    const QString longValue = QStringLiteral("abcdefghijklmnopqrstuvwxy"); // 25 characters
    // The same bytes "hello" give NotXML under a .musicxml name and MxlUnzipFailed under .mxl. In
    // the broken XML, </part> meets an open <measure> on the fourth line, and that is the line the
    // message must name. Since rest() takes an int, 9999999999 is put in by replacing text
    // afterwards. The damaged zip starts with the signature of a zip entry and holds nothing
    // usable behind it; 11 is its exact length in bytes.
    return {
        {"not_xml", "hello", "a.musicxml", Kind::NotXML, {}},
        {"only_white_space", " \n\t", "a.xml", Kind::NotXML, {}},
        {"mxl_without_zip_or_xml", "hello", "a.mxl", Kind::MxlUnzipFailed, {}},
        {"broken_xml_reports_line", "<score-partwise>\n<part id=\"P1\">\n<measure>\n</part>",
         "a.xml", Kind::BrokenXML, "4 行目"},
        {"duration_word",
         scoreWith(measure(divisions(1) + note("C", 4, 1).replace("<duration>1<", "<duration>x<")))
             .toUtf8(),
         "a.xml", Kind::DurationUnreadable, "1 小節目"},
        {"duration_long_text_is_cut",
         scoreWith(
             measure(divisions(1) +
                     QStringLiteral("<note><rest/><duration>%1</duration></note>").arg(longValue)))
             .toUtf8(),
         "a.xml", Kind::DurationUnreadable, "duration=abcdefghijklmnopqrs…）"},
        {"duration_negative",
         scoreWith(measure(divisions(1) + rest(-1))).toUtf8(),
         "a.xml",
         Kind::DurationOutOfRange,
         {}},
        {"duration_huge",
         scoreWith(measure(divisions(1) + rest(0).replace("<duration>0<", "<duration>9999999999<")))
             .toUtf8(),
         "a.xml",
         Kind::DurationOutOfRange,
         {}},
        {"divisions_zero",
         scoreWith(measure(divisions(0) + note("C", 4, 1))).toUtf8(),
         "a.xml",
         Kind::DivisionsUnreadable,
         {}},
        {"no_notes",
         scoreWith(measure(divisions(1) + rest(4))).toUtf8(),
         "a.xml",
         Kind::NoNotes,
         {}},
        {"zip_without_score",
         orvel::testing::buildZip({{{"readme.txt", "hi"}}, {}, -1}),
         "a.xml",
         Kind::MxlNoScore,
         {}},
        {"zip_damaged", QByteArray("PK\x03\x04garbage", 11), "a.mxl", Kind::MxlUnzipFailed, {}},
    };
}

TEST(MusicXMLImportTest, RefusalsAreTypedErrors)
{
    for (const ErrorCase &c : errorCases()) {
        SCOPED_TRACE(c.name);
        const MusicXMLImportResult result = importBytes(c.bytes, c.fileName);
        // Has to come before error is read. Being an ASSERT, it also ends the test at the first
        // row that is wrongly accepted, so later rows are not run.
        ASSERT_FALSE(result.ok());
        // Compared as integers so that a failure prints plain numbers.
        EXPECT_EQ(int(result.error->kind), int(c.kind));
        if (!c.shownText.isEmpty())
            EXPECT_TRUE(result.error->text().contains(c.shownText))
                << result.error->text().toStdString();
    }
}

TEST(MusicXMLImportTest, AcceptedWrappings)
{
    // Starts with an XML declaration and carries no title, and both facts matter to the cases
    // below.
    const QByteArray plain = kOneNote.toUtf8();
    const QByteArray container =
        "<container><rootfiles><rootfile full-path='scores/b.xml'/></rootfiles></container>";
    // XML allows nothing before its declaration, so the row with "\n  " in front passes only if
    // the leading blanks are dealt with first. In the container row a.xml comes before
    // scores/b.xml in the alphabet but is not a score; the rootfile path names the right one. The
    // fallback row has no container, and its score a/score.xml is listed after b.xml, so taking
    // the first listed entry would fail.
    const struct {
        const char *name;
        QByteArray bytes;
        QString fileName;
    } cases[] = {
        {"mxl_named_plain_text", "\n  " + plain, "a.mxl"},
        {"byte_order_mark", "\xEF\xBB\xBF" + plain, "a.xml"},
        {"zip_under_xml_name", orvel::testing::buildZip({{{"x.musicxml", plain}}, {}, -1}),
         "a.xml"},
        {"container_names_score",
         orvel::testing::buildZip({{{"META-INF/container.xml", container},
                                    {"a.xml", "not the score"},
                                    {"scores/b.xml", plain}},
                                   {},
                                   -1}),
         "a.mxl"},
        {"fallback_sorts_paths",
         orvel::testing::buildZip({{{"b.xml", "<not-a-score/>"}, {"a/score.xml", plain}}, {}, -1}),
         "a.mxl"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MusicXMLImportResult result = importBytes(c.bytes, c.fileName);
        // The streamed message is evaluated only when the check fails, so error is not touched for
        // an accepted file.
        ASSERT_TRUE(result.ok()) << result.error->text().toStdString();
        ASSERT_EQ(result.document->tracks.size(), 1);
        EXPECT_EQ(result.document->tracks[0].notes.size(), 1);
        // The title comes from the outer file name without its extension. For the zips this also
        // shows that names inside, such as x.musicxml, do not replace it.
        EXPECT_EQ(result.document->title, QStringLiteral("a"));
    }
}

TEST(MusicXMLImportTest, TitlesNamesAndColours)
{
    // A copy, because replace() changes the string in place and kOneNote is shared by other tests.
    QString xml = kOneNote;
    xml.replace("<part-list>", "<movement-title>Mov</movement-title><work><work-title>Work</"
                               "work-title></work><part-list>");
    // The work title wins although the movement title stands earlier in the text.
    EXPECT_EQ(importBytes(xml.toUtf8()).document->title, QStringLiteral("Work"));
    const MusicXMLImportResult untitled =
        importBytes(kOneNote.toUtf8(), QStringLiteral("My Song.musicxml"));
    ASSERT_TRUE(untitled.ok());
    EXPECT_EQ(untitled.document->title, QStringLiteral("My Song"));
    // The score has an empty part name, so the track gets a numbered one.
    EXPECT_EQ(untitled.document->tracks[0].name, QStringLiteral("Track 1"));
    // With no tempo in the score, the map still holds one entry, at 120.
    EXPECT_EQ(untitled.document->tempoMap.size(), 1);
    EXPECT_EQ(untitled.document->tempoMap[0].bpm, 120.0);
}

TEST(MusicXMLImportTest, PartsAndVoicesBecomeTracks)
{
    const QString sung = measure(divisions(1) + note("C", 5, 4, lyric("あ")));
    const QString drums =
        measure(divisions(1) +
                QStringLiteral(
                    "<note><unpitched><display-step>C</display-step>"
                    "<display-octave>5</display-octave></unpitched><duration>4</duration></note>"));
    // The backup returns to the start of the bar, so both voices sound together for all four
    // quarters. The second voice also sits on its own staff.
    const QString twoVoices = measure(divisions(1) + note("C", 3, 4, "<voice>1</voice>") +
                                      "<backup><duration>4</duration></backup>" +
                                      note("G", 3, 4, "<voice>2</voice><staff>2</staff>"));
    // Differs from the sung part in its octave and in putting three kana on a single note.
    const QString narrator = measure(divisions(1) + note("C", 4, 4, lyric("むかし")));
    // What happens to a part depends on its neighbours. Drums are kept when alone and dropped
    // beside a sung part. The two piano voices become two tracks when alone, the second of them
    // muted, but a single muted track beside a sung part, which moves ahead although it is P2 in
    // the file. The narrator also moves behind the sung part, yet stays audible.
    const struct {
        const char *name;
        QString xml;
        QStringList names; // track names in order
        // Runs parallel to names, so both lists need the same length.
        QList<bool> muted;
    } cases[] = {
        {"drums_alone_stay", scoreWith(drums, "Drums"), {"Drums"}, {false}},
        {"drums_beside_song_are_dropped",
         scoreWithParts(drums, sung, "Drums", "Vocal"),
         {"Vocal"},
         {false}},
        {"accompaniment_is_muted_after_song",
         scoreWithParts(twoVoices, sung, "Piano", "Vocal"),
         {"Vocal", "Piano"},
         {false, true}},
        {"no_lyrics_lowest_voice_leads",
         scoreWith(twoVoices, "Piano"),
         {"Piano", "Piano"},
         {false, true}},
        {"spoken_part_follows_sung",
         scoreWithParts(narrator, sung, "Narrator", "Vocal"),
         {"Vocal", "Narrator"},
         {false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MusicXMLImportResult result = importBytes(c.xml.toUtf8());
        ASSERT_TRUE(result.ok()) << result.error->text().toStdString();
        QStringList names;
        QList<bool> muted;
        for (const MusicTrack &t : result.document->tracks) {
            names.append(t.name);
            muted.append(t.isMuted);
        }
        // Comparing whole lists checks the number of tracks and their order along with the names.
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(muted, c.muted);
    }
}

TEST(MusicXMLImportTest, LyricVoicesSplitWhereTheyOverlapTheMelody)
{
    // Both voices fill the whole bar and both have lyrics, so neither can fit into a rest of the
    // other, and the second has to become a track of its own.
    const QString body = divisions(1) + note("C", 5, 4, lyric("あ") + "<voice>1</voice>") +
                         "<backup><duration>4</duration></backup>" +
                         note("A", 4, 4, lyric("か") + "<voice>2</voice>");
    const MusicXMLImportResult result = importBytes(scoreWith(measure(body), "Choir").toUtf8());
    ASSERT_TRUE(result.ok());
    // Guards the index 1 used below.
    ASSERT_EQ(result.document->tracks.size(), 2);
    // Both voices come from one part, so the track name gets the voice number added to the part
    // name.
    EXPECT_EQ(result.document->tracks[1].name, QStringLiteral("Choir（声部2）"));
    EXPECT_EQ(result.document->tracks[1].notes[0].lyric, QStringLiteral("か"));
}

TEST(MusicXMLImportTest, NoteLimitAllowsExactlyTwoHundredThousand)
{
    // One measure per 1000 notes keeps the text small enough to build quickly.
    auto scoreOf = [](int notes) {
        QString oneNote = note("C", 4, 1);
        QString body;
        // One note is 82 characters, so 200,000 of them make 16.4 million. Reserving that at once
        // avoids growing and copying the string again and again.
        body.reserve(notes * oneNote.size());
        for (int i = 0; i < notes; ++i)
            body += oneNote;
        // The notes follow one another without ties, so none are joined and the imported count
        // equals the number asked for.
        return scoreWith(measure(divisions(1) + body)).toUtf8();
    };
    // Together with the next import this pins the limit to the exact note: 200,000 pass and
    // 200,001 are refused.
    const MusicXMLImportResult atLimit = importBytes(scoreOf(200'000));
    ASSERT_TRUE(atLimit.ok());
    EXPECT_EQ(atLimit.document->tracks[0].notes.size(), 200'000);
    const MusicXMLImportResult over = importBytes(scoreOf(200'001));
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error->kind, Kind::TooManyNotes);
    // The message has to state the limit itself, not the number of notes found.
    EXPECT_TRUE(over.error->text().contains(QStringLiteral("200000")));
}

// Every score of the corpus with its track and note counts once repeats and
// jumps are played out (mx_testDalSegno, DCalFine and DCalCoda play three
// bars as 1 2 3 2 3, 1 2 3 1 2 and 1 2 3 4 5 6 1 2 5 6; lily_45b plays
// 1 2 1 3 4), and notices that must be among the song's. Tracks 0: a score
// of rests only, refused for having no notes.
struct CorpusScore {
    // Written with forward slashes, as this text is compared with what relativeFilePath returns.
    const char *file; // under the corpus folder
    qsizetype tracks;
    qsizetype notes;
    // Notice keys that must appear; further notices in the result do not fail the test.
    QStringList notices;
};

const QList<CorpusScore> &corpusScores()
{
    // Built on the first call and kept, so the reference returned stays valid.
    static const QList<CorpusScore> scores = {
        {"musicxml/egon_Melismatic.musicxml", 1, 16, {}},
        {"musicxml/lily_01a-Pitches-Pitches.xml", 1, 108, {}},
        {"musicxml/lily_03a-Rhythm-Durations.xml", 1, 45, {}},
        {"musicxml/lily_03b-Rhythm-Backup.xml", 2, 4, {}},
        {"musicxml/lily_03c-Rhythm-DivisionChange.xml", 1, 6, {}},
        {"musicxml/lily_03e-Rhythm-No-Divisions.xml", 1, 1, {}},
        {"musicxml/lily_03f-Rhythm-Forward.xml", 1, 3, {}},
        {"musicxml/lily_11a-TimeSignatures.xml", 1, 11, {}},
        {"musicxml/lily_23a-Tuplets.xml", 1, 30, {}},
        {"musicxml/lily_24a-GraceNotes.xml", 1, 12, {"gracesWithoutLyric"}},
        {"musicxml/lily_31a-Directions.xml", 1, 57, {}},
        {"musicxml/lily_31c-MetronomeMarks.xml", 1, 12, {"mxMetricModulation"}},
        {"musicxml/lily_33b-Spanners-Tie.xml", 1, 1, {}},
        {"musicxml/lily_42a-MultiVoice-TwoVoicesOnStaff-Lyrics.xml", 2, 12, {}},
        {"musicxml/lily_45a-SimpleRepeat.xml", 0, 0, {}},
        {"musicxml/lily_45b-RepeatWithAlternatives.xml", 1, 5, {}},
        {"musicxml/lily_45d-Repeats-MultipleEndings.xml", 0, 0, {}},
        {"musicxml/lily_45e-Repeats-Combination.xml", 0, 0, {}},
        {"musicxml/lily_45i-Repeats-Nested.xml", 1, 6, {}},
        {"musicxml/lily_46d-PickupMeasure-ImplicitMeasures.xml", 1, 8, {}},
        {"musicxml/lily_46e-PickupMeasure-SecondVoiceStartsLater.xml", 2, 5, {}},
        {"musicxml/lily_46i-OverfullMeasures.xml", 1, 18, {}},
        {"musicxml/lily_61a-Lyrics.xml", 1, 11, {}},
        {"musicxml/lily_61b-MultipleLyrics.xml", 1, 8, {}},
        {"musicxml/lily_61d-Lyrics-Melisma.xml", 1, 9, {}},
        {"musicxml/lily_61e-Lyrics-Chords.xml", 1, 8, {}},
        {"musicxml/lily_61f-Lyrics-GracedNotes.xml", 1, 8, {}},
        {"musicxml/lily_61g-Lyrics-NameNumber.xml", 1, 6, {}},
        {"musicxml/lily_61h-Lyrics-BeamsMelismata.xml", 1, 28, {}},
        {"musicxml/lily_61j-Lyrics-Elisions.xml", 1, 4, {"elision"}},
        {"musicxml/lily_61k-Lyrics-SpannersExtenders.xml", 1, 11, {}},
        {"musicxml/mx_Echigo_Jishi.xml", 1, 163, {}},
        {"musicxml/mx_Schubert_der_Mueller.xml", 2, 948, {}},
        {"musicxml/mx_freezing.xml", 8, 2629, {}},
        {"musicxml/mx_hello_timewise.xml", 1, 1, {}},
        {"musicxml/mx_lyre_timewise.xml", 5, 935, {}},
        {"musicxml/mx_testDCalCoda.xml", 1, 10, {}},
        {"musicxml/mx_testDCalFine.xml", 1, 5, {}},
        {"musicxml/mx_testDalSegno.xml", 1, 5, {}},
        {"musicxml/mx_testTempo1.xml", 1, 40, {"mxMetricModulation"}},
        {"musicxml/osmd_ActorPreludeSample.xml", 22, 1868, {}},
        {"musicxml/osmd_HelloWorld.xml", 1, 1, {}},
        {"musicxml/osmd_Land_der_Berge.musicxml", 3, 367, {}},
        {"musicxml/osmd_Mozart_AnChloe.xml", 2, 230, {}},
        {"musicxml/osmd_Schubert_An_die_Musik.xml", 3, 1178, {}},
        {"musicxml/osmd_test_UTF16LEBOM_decoding_nested_tuplet.musicxml", 1, 5, {}},
        {"musicxml/osmd_test_divisions_after_first_note_JingleBellRock_extract.musicxml", 2, 25, {}},
        {"musicxml/osmd_test_lyrics_number_string.musicxml", 1, 8, {}},
        {"musicxml/osmd_test_lyrics_overlap_pickup_anacrusis_dash_minden_m1.musicxml", 1, 8, {}},
        {"musicxml/osmd_test_staverepetitions_coda_etc_positioning.musicxml", 1, 24, {}},
        {"musicxml/osmd_test_tempo_change.musicxml", 1, 2, {}},
        {"musicxml/osmd_test_voltas_interrupted_1615.musicxml", 1, 16, {}},
        {"musicxml/pysinsy_song070_f00001_063.xml", 1, 36, {}},
        {"musicxml/ritsu_furusato.musicxml", 1, 135, {}},
        {"musicxml/ritsu_kagome_kagome.musicxml", 1, 50, {}},
        {"musicxml/ritsu_random_1.musicxml", 1, 1596, {}},
        {"musicxml/ritsu_sakura_sakura.musicxml", 1, 100, {}},
        {"musicxml/ritsu_tetsudou_shouka.musicxml", 1, 143, {}},
        {"musicxml/sinsyplus_demo_3.xml", 1, 551, {}},
        {"musicxml/sinsyplus_voice.xml", 1, 8, {}},
        {"musicxml/ufts_musicXml.musicxml", 1, 8, {}},
        {"mxl/lily_90a-Compressed-MusicXML.mxl", 1, 4, {}},
        {"mxl/mx_Binchois.mxl", 3, 156, {}},
        {"mxl/mx_Chant.mxl", 1, 27, {}},
        {"mxl/mx_Echigo_Jishi.mxl", 1, 163, {}},
        {"mxl/mx_FaurReveSample.mxl", 2, 386, {}},
        {"mxl/mx_MozaVeilSample.mxl", 2, 249, {}},
        {"mxl/mx_SchbAvMaSample.mxl", 2, 434, {}},
        {"mxl/osmd_BrookeWestSample.mxl", 2, 299, {}},
        {"mxl/osmd_Cornelius_P_Christbaum_Opus_8_1_1865.mxl", 2, 834, {}},
        {"mxl/osmd_Mozart_Clarinet_Quintet_Excerpt.mxl", 5, 308, {}},
        {"mxl/osmd_OSMD_function_test_chord_spacing.mxl", 1, 112, {}},
        {"mxl/osmd_OSMD_function_test_metronome_marks.mxl", 0, 0, {}},
        {"mxl/osmd_Parlez-moi.mxl", 1, 324, {}},
        {"mxl/osmd_Saltarello.mxl", 1, 184, {}},
        {"mxl/osmd_Schumann_The_Wild_Horseman_Op._68_No._8.mxl", 2, 417, {"wordsOnlyTempoDefault"}},
        {"mxl/osmd_test_mxl_with_utf-16_xml.mxl", 0, 0, {}},
        {"mxl/osmd_test_pickup_measure_width_chloe_extended_pickup.mxl", 2, 26, {}},
        {"mxl/xml2ustx_french.mxl", 4, 1016, {}},
    };
    return scores;
}

TEST(MusicXMLImportTest, CorpusScoresImport)
{
    const QString root = QStringLiteral(ORVEL_SHARED_CORPUS);
    if (!QDir(root).exists())
        GTEST_SKIP() << "shared corpus not present";
    // Collects the listed names for the reverse check at the end. An ASSERT that fails inside the
    // loop leaves the test before that check is reached.
    QStringList listed;
    for (const CorpusScore &score : corpusScores()) {
        SCOPED_TRACE(score.file);
        const QString path = root + u'/' + QString::fromLatin1(score.file);
        listed.append(QString::fromLatin1(score.file));
        MusicXMLParser parser;
        const MusicXMLImportResult result = parser.parseFile(path);
        // Zero tracks stands for an expected refusal, so these rows must not reach the checks on
        // the document below.
        if (score.tracks == 0) {
            // Only a score of rests may be refused for having no notes.
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error->kind, Kind::NoNotes);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_FALSE(bytes.contains("<pitch>") || bytes.contains("<unpitched"));
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.error->text().toStdString();
        // Counted over all tracks together, so a note moved from one track to another does not
        // show up here.
        qsizetype notes = 0;
        for (const MusicTrack &t : result.document->tracks)
            notes += t.notes.size();
        EXPECT_EQ(result.document->tracks.size(), score.tracks);
        EXPECT_EQ(notes, score.notes);
        QStringList keys;
        for (const ImportNotice &n : result.document->importNotices)
            keys.append(n.kind.key);
        // Walks the expected keys and not the found ones, which is why unlisted notices pass.
        for (const QString &key : score.notices)
            EXPECT_TRUE(keys.contains(key)) << key.toStdString();
    }

    // A score added to the corpus is listed here with its counts.
    for (const char *folder : {"musicxml", "mxl"}) {
        // Subfolders are searched too, so a score placed deeper down also has to be listed, under
        // its path from the corpus root.
        QDirIterator it(root + u'/' + QString::fromLatin1(folder), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QDir(root).relativeFilePath(it.next());
            EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " is not listed";
        }
    }
}

} // namespace
} // namespace orvel::test

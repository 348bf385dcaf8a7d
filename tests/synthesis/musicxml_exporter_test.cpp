/*
 * Checks the MusicXML exporter at two levels: whole scores built from small in-memory songs, and
 * the helpers that choose note types, pitch names, keys, splits and escapes. Song builders feed
 * one table, which the layout test compares with stored goldens and the validity test writes to
 * disk for xmllint. Later tests search the exported text for the marks they expect. The last one
 * takes a song through the song file, the exporter and the MusicXML parser, then compares note
 * times in seconds.
 */
#include "synthesis/musicxml_exporter.h"
#include "import/musicxml/musicxml_parser.h"
#include "model/song_file.h"
#include "model/tempo_timeline.h"
#include "support/golden_file.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

NoteEvent note(int64_t tick, int64_t duration, int64_t pitch, const QString &lyric,
               bool breath = false)
{
    NoteEvent n(tick, duration, pitch);
    n.lyric = lyric;
    n.hasBreathAfter = breath;
    return n;
}

MusicDocument emptySong()
{
    MusicDocument song;
    song.title = QStringLiteral("Empty");
    return song;
}

// Ties across bar lines and tempo changes, breaths, a metre change and a key change.
MusicDocument tiesAndTempoSong()
{
    MusicDocument song;
    song.title = QStringLiteral("Ties");
    // Indexing track 0 without appending relies on a new MusicDocument already holding one track.
    song.tracks[0].name = QStringLiteral("Melody");
    song.tracks[0].notes = {
        note(1440, 960, 67, QStringLiteral("あ"), true), // crosses the first bar line
        note(2880, 960, 69, QStringLiteral("い"), true), // a tempo change at 3360 splits it
        note(3840, 480, 71, QStringLiteral("う")),       // starts the bar holding two tempo marks
        note(6240, 480, 72, QStringLiteral("え")),       // in the 3/4 bar
    };
    // Two marks share tick 3840, so the golden fixes how both are written at one position. The
    // 7680 mark lies after the last note has ended at 6720, and 96.5 covers a tempo that is not a
    // whole number.
    song.tempoMap = {{0, 120}, {3360, 96.5}, {3840, 100}, {3840, 110}, {7680, 90}};
    // At 480 ticks per quarter a 4/4 bar has 1920 ticks and the 3/4 bar 1440, so bars start at 0,
    // 1920, 3840, 5760 and 7200. Moving a signature off these ticks would change what the notes
    // above exercise.
    song.timeSignatures = {{0, 4, 4}, {5760, 3, 4}, {7200, 4, 4}};
    song.keySignatures = {{0, 0}, {3840, 2}};
    return song;
}

// Every type, dots and triplet values, and pitches at both ends of the range.
MusicDocument noteTypesSong()
{
    MusicDocument song;
    song.title = QStringLiteral("Types");
    const struct {
        int64_t duration;
        int64_t pitch;
    } notes[] = {{30, 61}, {60, 62}, {120, 63}, {240, 127}, {480, 0}, {960, 64},
                 {1920, 65}, {3840, 66}, {720, 67}, {840, 68}, {320, 69}, {3, 70}};
    int64_t tick = 0;
    // Notes are laid end to end, so the starts are running sums and drift off the bar lines: the
    // 1920-tick note starts at 1890 and crosses a bar line at once. Reordering the table therefore
    // changes the ties in the golden as well as the note order.
    for (const auto &n : notes) {
        song.tracks[0].notes.append(note(tick, n.duration, n.pitch, QStringLiteral("ら")));
        tick += n.duration;
    }
    return song;
}

// Texts that need escaping or cleaning, held vowels, and two parts.
MusicDocument lyricsSong()
{
    MusicDocument song;
    song.title = QStringLiteral("Rock & Roll's \"best\"");
    song.tracks[0].name = QStringLiteral("<Lead>");
    // The lyrics cover markup characters, a held-vowel mark with blanks around it, blanks alone,
    // and a control character that XML 1.0 cannot hold.
    song.tracks[0].notes = {
        note(0, 480, 60, QStringLiteral("<")),
        note(480, 480, 60, QStringLiteral(" ー ")),
        note(960, 480, 60, QStringLiteral("   ")),
        note(1440, 480, 60, QStringLiteral("か\u0007")),
        note(1920, 480, 60, QStringLiteral("ka&\"")),
    };
    MusicTrack harmony;
    harmony.name = QStringLiteral("Harmony");
    // One note of 1920 ticks against 2400 in the lead, so the two parts end in different bars.
    harmony.notes = {note(0, 1920, 55, QStringLiteral("ら"))};
    song.tracks.append(harmony);
    return song;
}

struct GoldenCase {
    const char *file;
    // A function rather than a stored song, so each test builds a fresh document when it reaches
    // the case.
    MusicDocument (*song)();
    // The XML schema allows octaves 0 to 9 only, while MIDI notes 0 to 11 are
    // written in octave -1 as the DTD allows (NEUTRINO never gets them: the
    // synthesis gate stops notes below B0).
    bool withinSchemaOctaves = true;
};

// A song added here is covered by both the layout and the validity test. Only the note types song
// opts out of the schema check, because its pitch 0 is written in octave -1.
const GoldenCase kGoldens[] = {
    {"synthesis/musicxml/empty_song.musicxml", emptySong},
    {"synthesis/musicxml/ties_and_tempo.musicxml", tiesAndTempoSong},
    {"synthesis/musicxml/note_types.musicxml", noteTypesSong, false},
    {"synthesis/musicxml/lyrics_and_parts.musicxml", lyricsSong},
};

TEST(MusicXMLExporterTest, WritesTheExactLayout)
{
    for (const GoldenCase &c : kGoldens)
        EXPECT_TRUE(test::matchesGolden(MusicXMLExporter::exportDocument(c.song()).toUtf8(),
                                        QString::fromUtf8(c.file)));
}

TEST(MusicXMLExporterTest, EveryWrittenScoreIsValidMusicXML)
{
    const QString schema = QStringLiteral(ORVEL_SHARED_CORPUS "/../musicxml-schema-3.1");
    if (!QFileInfo::exists(schema + QStringLiteral("/catalog.xml")))
        GTEST_SKIP() << "MusicXML schema folder not present";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const GoldenCase &c : kGoldens) {
        // Only the file name is kept, as the golden's subfolders do not exist in the temporary
        // folder.
        const QString path = dir.filePath(QFileInfo(QString::fromUtf8(c.file)).fileName());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MusicXMLExporter::exportDocument(c.song()).toUtf8());
        // Closing flushes the buffered text; xmllint reads the file from another process and could
        // otherwise see it cut short.
        file.close();

        QList<QStringList> checks = {
            {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--valid"), path},
        };
        // The DTD check above runs for every song, the schema check only where the octaves allow
        // it. The option naming the check stays at index 2 in both lists, since the failure
        // message prints it from there.
        if (c.withinSchemaOctaves)
            checks.append({QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
                           schema + QStringLiteral("/musicxml.xsd"), path});
        for (const QStringList &arguments : checks) {
            QProcess xmllint;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // With --nonet xmllint may not fetch the DTD or schema parts, so the catalog has to
            // map their public names to the local folder. The environment must be set before
            // start() to reach the process.
            env.insert(QStringLiteral("XML_CATALOG_FILES"), schema + QStringLiteral("/catalog.xml"));
            xmllint.setProcessEnvironment(env);
            xmllint.setProcessChannelMode(QProcess::MergedChannels);
            xmllint.start(QStringLiteral("xmllint"), arguments);
            // A machine without xmllint skips the test instead of failing it; the skip returns
            // from the whole test, not just this check.
            if (!xmllint.waitForStarted())
                GTEST_SKIP() << "xmllint is not installed";
            ASSERT_TRUE(xmllint.waitForFinished(60000));
            EXPECT_EQ(xmllint.exitCode(), 0)
                << c.file << " " << arguments[2].toStdString() << ":\n"
                << xmllint.readAll().toStdString();
        }
    }
}

TEST(MusicXMLExporterTest, ChoosesNoteTypesByLength)
{
    struct Case {
        int64_t ticks;
        int64_t ppq;
        const char *type;
        int dots;
    };
    // At 480 ticks per quarter, 1440 is 960 x 1.5 (one dot), 840 is 480 x 1.75 (two dots) and 320
    // is 480 x 2/3 (a triplet quarter). 319 must still give a quarter although the eighth's 240 is
    // nearer than 480. Lengths outside the range take the end types: 3 becomes a 64th and 100000 a
    // breve.
    const Case cases[] = {
        {1920, 480, "whole", 0}, {1440, 480, "half", 1},   {2400, 480, "whole", 0},
        {3, 480, "64th", 0},     {320, 480, "quarter", 0}, {720, 480, "quarter", 1},
        {840, 480, "quarter", 2}, {45, 480, "64th", 1},    {160, 480, "eighth", 0},
        {319, 480, "quarter", 0}, {100000, 480, "breve", 0}, {1, 12, "64th", 0},
        {2, 1, "half", 0},       {11, 12, "quarter", 0}, // neither exact nor a triplet: nearest
    };
    for (const Case &c : cases) {
        const auto type = MusicXMLExporter::noteType(c.ticks, c.ppq);
        EXPECT_EQ(type.type, QString::fromUtf8(c.type)) << c.ticks << " at ppq " << c.ppq;
        EXPECT_EQ(type.dots, c.dots) << c.ticks << " at ppq " << c.ppq;
    }
}

TEST(MusicXMLExporterTest, SpellsPitchesWithSharps)
{
    using P = MusicXMLExporter::PitchSpelling;
    // The fields are step, sharps and octave: 61 is 5 x 12 + 1, hence C with one sharp, and octave
    // 5 - 1 = 4.
    EXPECT_EQ(MusicXMLExporter::pitchSpelling(61), (P{QStringLiteral("C"), 1, 4}));
    EXPECT_EQ(MusicXMLExporter::pitchSpelling(127), (P{QStringLiteral("G"), 0, 9}));
    EXPECT_EQ(MusicXMLExporter::pitchSpelling(0), (P{QStringLiteral("C"), 0, -1}));
    // Pitches outside 0 to 127 are clamped to the nearer end: -40 is spelled like 0 and 500 like
    // 127.
    EXPECT_EQ(MusicXMLExporter::pitchSpelling(-40), (P{QStringLiteral("C"), 0, -1}));
    EXPECT_EQ(MusicXMLExporter::pitchSpelling(500), (P{QStringLiteral("G"), 0, 9}));
    EXPECT_EQ(MusicXMLExporter::pitchSpelling(70), (P{QStringLiteral("A"), 1, 4}));
}

TEST(MusicXMLExporterTest, EscapesMarkupAndDropsCharactersXMLCannotHold)
{
    EXPECT_EQ(MusicXMLExporter::xmlEscape(QStringLiteral("Rock & Roll's <\"x\">")),
              QStringLiteral("Rock &amp; Roll's &lt;&quot;x&quot;&gt;"));
    // Tab is the one control character here that XML 1.0 allows, so it stays while the others
    // vanish.
    EXPECT_EQ(MusicXMLExporter::xmlEscape(QStringLiteral("a\u0001b\u001Fc\td")), QStringLiteral("abc\td"));
    // Input counts as plain text, so an entity already in it is escaped again and reads back
    // unchanged.
    EXPECT_EQ(MusicXMLExporter::xmlEscape(QStringLiteral("&amp;")), QStringLiteral("&amp;amp;"));
}

TEST(MusicXMLExporterTest, SplitsRangesAtTempoChangesStrictlyInside)
{
    using R = MusicXMLExporter::TickRange;
    // The tempo ticks are unsorted and 480 is repeated. Those at 0 and 960 fall on the ends and
    // cut nothing, which avoids empty ranges; 240 and 480 each cut once.
    EXPECT_EQ(MusicXMLExporter::splitAtTempoChanges(0, 960, {960, 480, 0, 480, 240}),
              (QList<R>{{0, 240}, {240, 480}, {480, 960}}));
    EXPECT_EQ(MusicXMLExporter::splitAtTempoChanges(100, 200, {}), (QList<R>{{100, 200}}));
}

TEST(MusicXMLExporterTest, KeyInForceIsTheLastSignatureAtOrBeforeTheTick)
{
    MusicDocument song;
    // Unsorted on purpose, with two signatures at 1920: the later one in the list wins, so 4 and
    // not 3 is in force there.
    song.keySignatures = {{1920, 3}, {0, -2}, {1920, 4}};
    EXPECT_EQ(MusicXMLExporter::keyFifths(song, 0), -2);
    EXPECT_EQ(MusicXMLExporter::keyFifths(song, 1919), -2);
    EXPECT_EQ(MusicXMLExporter::keyFifths(song, 1920), 4);
    song.keySignatures.clear();
    EXPECT_EQ(MusicXMLExporter::keyFifths(song, 5000), 0);
}

// The editor times a song at its first tempo from tick 0 on, wherever that
// tempo's event lies: bar 1 states it before its first note, and every
// event is still written where it lies. Without any tempo nothing is written.
TEST(MusicXMLExporterTest, BarOneStatesTheFirstTempoWhereverItsEventLies)
{
    const QString mark90 = QStringLiteral("<sound tempo=\"90\"/>");
    MusicDocument song;
    song.tracks[0].notes = {note(0, 480, 60, QStringLiteral("ら")), note(1920, 480, 62, QStringLiteral("ら")),
                            note(3840, 480, 64, QStringLiteral("ら"))};
    // The list is out of order, so "first" means the lowest tick: 90 at 1920, not the 140 listed
    // first.
    song.tempoMap = {{3840, 140}, {1920, 90}};
    const QString text = MusicXMLExporter::exportDocument(song);
    const qsizetype bar1 = text.indexOf(QStringLiteral("<measure number=\"1\">"));
    const qsizetype bar2 = text.indexOf(QStringLiteral("<measure number=\"2\">"));
    const qsizetype bar3 = text.indexOf(QStringLiteral("<measure number=\"3\">"));
    // indexOf gives -1 for a missing bar, and a negative start would make the searches below count
    // from the end of the text.
    ASSERT_TRUE(bar1 >= 0 && bar2 > bar1 && bar3 > bar2);
    const qsizetype opening = text.indexOf(mark90, bar1);
    EXPECT_TRUE(opening > bar1 && opening < text.indexOf(QStringLiteral("<note>"), bar1)) << text.toStdString();
    // Searching on from the opening mark finds the next 90; its place in bar 2 also shows that bar
    // 1 states the tempo only once.
    const qsizetype atBar2 = text.indexOf(mark90, opening + 1);
    EXPECT_TRUE(atBar2 > bar2 && atBar2 < bar3) << text.toStdString();
    EXPECT_TRUE(text.indexOf(QStringLiteral("<sound tempo=\"140\"/>")) > bar3);

    song.tempoMap.clear();
    EXPECT_FALSE(MusicXMLExporter::exportDocument(song).contains(QStringLiteral("<sound")));
}

TEST(MusicXMLExporterTest, OneTrackDocumentIsPartOne)
{
    const MusicDocument song = lyricsSong();
    // Track indexes count from 0, so this keeps the harmony alone, and it must be numbered P1
    // rather than keep its old place.
    const QString second = MusicXMLExporter::exportDocument(song.documentWithTrack(1));
    EXPECT_TRUE(second.contains(QStringLiteral("<score-part id=\"P1\"><part-name>Harmony</part-name></score-part>")));
    EXPECT_FALSE(second.contains(QStringLiteral("P2")));
}

TEST(MusicXMLExporterTest, NotesBeyondBarTwoThousandAreLeftOutAndTheCrossingOneIsCut)
{
    MusicDocument song;
    const int64_t limitEnd = 2000 * 1920;
    // The first note starts one quarter before the end of bar 2000 and lasts two, so half of it
    // lies beyond. The second starts a full bar later and must vanish.
    song.tracks[0].notes = {note(limitEnd - 480, 960, 60, QStringLiteral("あ")),
                            note(limitEnd + 1920, 480, 62, QStringLiteral("い"))};
    const QString text = MusicXMLExporter::exportDocument(song);
    EXPECT_TRUE(text.contains(QStringLiteral("<measure number=\"2000\">")));
    EXPECT_FALSE(text.contains(QStringLiteral("<measure number=\"2001\">")));
    EXPECT_FALSE(text.contains(QStringLiteral("<text>い</text>")));
    const qsizetype last = text.lastIndexOf(QStringLiteral("<note>"));
    // The cut note keeps its opening tie although no continuation follows it.
    EXPECT_TRUE(text.mid(last).contains(QStringLiteral("<tie type=\"start\"/>")));
}

// A song file may hold a tick unit of 0 or below (made by hand or damaged).
// Its timelines count one tick per quarter then, and so does its score:
// read back, every note sounds where the editor draws it.
TEST(MusicXMLExporterTest, ASongWithoutAValidTickUnitIsScoredInTheTimelinesUnit)
{
    for (const int64_t ppq : {int64_t{0}, int64_t{-480}}) {
        SCOPED_TRACE(ppq);
        MusicDocument written;
        written.ppq = ppq;
        // At one tick per quarter, 480 ticks are 480 quarters or 120 bars of 4/4. The three notes
        // fill 360 bars, well below the 2000-bar limit.
        written.tracks[0].notes = {note(0, 480, 60, QStringLiteral("ら")),
                                   note(480, 480, 62, QStringLiteral("り")),
                                   note(960, 480, 64, QStringLiteral("る"))};
        const SongFileWriteResult file = SongFile::write(written);
        ASSERT_TRUE(file.ok());
        const SongFileReadResult opened = SongFile::read(file.bytes);
        ASSERT_TRUE(opened.ok());
        const MusicDocument &song = *opened.document;
        ASSERT_EQ(song.ppq, ppq) << "the song keeps what it read";

        const QString score = MusicXMLExporter::exportDocument(song);
        EXPECT_TRUE(score.contains(QStringLiteral("<divisions>1</divisions>")));
        // Each bar of a held note is four quarters: a whole note.
        EXPECT_TRUE(score.contains(QStringLiteral("<type>whole</type>")));
        EXPECT_FALSE(score.contains(QStringLiteral("<type>64th</type>")));

        MusicXMLParser parser;
        const MusicXMLImportResult read = parser.parse(score.toUtf8(), QStringLiteral("s.musicxml"));
        ASSERT_TRUE(read.ok()) << score.left(2000).toStdString();
        const QList<NoteEvent> back = read.document->tracks.value(0).notes.toList();
        // Three again only if the parser joins the tied whole notes of each pitch back into one.
        ASSERT_EQ(back.size(), 3) << score.left(4000).toStdString();
        const TempoTimeline editor = makeTempoTimeline(song.ppq, song.tempoMap);
        const TempoTimeline reader = makeTempoTimeline(read.document->ppq, read.document->tempoMap);
        for (qsizetype i = 0; i < back.size(); ++i) {
            const NoteEvent &sung = song.tracks[0].notes[i];
            EXPECT_EQ(back[i].lyric, sung.lyric);
            // Seconds are compared, not ticks, because the parsed document may use another tick
            // unit than the song.
            EXPECT_NEAR(reader.seconds(back[i].tick), editor.seconds(sung.tick), 1e-6) << i;
            EXPECT_NEAR(reader.seconds(back[i].endTick()), editor.seconds(sung.endTick()), 1e-6) << i;
        }
    }
}

} // namespace
} // namespace orvel

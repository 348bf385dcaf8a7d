#include "import/musicxml/musicxml_parser.h"
#include "musicxml_fixture.h"
#include "zip_test_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using namespace orvel::test;
using Kind = MusicXMLError::Kind;

MusicXMLImportResult importBytes(const QByteArray &bytes,
                                 const QString &fileName = QStringLiteral("song.musicxml"))
{
    MusicXMLParser parser;
    return parser.parse(bytes, fileName);
}

const QString kOneNote = scoreWith(measure(divisions(1) + note("C", 4, 1, lyric("あ"))));

struct ErrorCase {
    const char *name;
    QByteArray bytes;
    QString fileName;
    Kind kind;
    QString shownText; // a part of the filled message, when it matters
};

QList<ErrorCase> errorCases()
{
    const QString longValue = QStringLiteral("abcdefghijklmnopqrstuvwxy"); // 25 characters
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
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(int(result.error->kind), int(c.kind));
        if (!c.shownText.isEmpty())
            EXPECT_TRUE(result.error->text().contains(c.shownText))
                << result.error->text().toStdString();
    }
}

TEST(MusicXMLImportTest, AcceptedWrappings)
{
    const QByteArray plain = kOneNote.toUtf8();
    const QByteArray container =
        "<container><rootfiles><rootfile full-path='scores/b.xml'/></rootfiles></container>";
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
        ASSERT_TRUE(result.ok()) << result.error->text().toStdString();
        ASSERT_EQ(result.document->tracks.size(), 1);
        EXPECT_EQ(result.document->tracks[0].notes.size(), 1);
        EXPECT_EQ(result.document->title, QStringLiteral("a"));
    }
}

TEST(MusicXMLImportTest, TitlesNamesAndColours)
{
    QString xml = kOneNote;
    xml.replace("<part-list>", "<movement-title>Mov</movement-title><work><work-title>Work</"
                               "work-title></work><part-list>");
    EXPECT_EQ(importBytes(xml.toUtf8()).document->title, QStringLiteral("Work"));
    const MusicXMLImportResult untitled =
        importBytes(kOneNote.toUtf8(), QStringLiteral("My Song.musicxml"));
    ASSERT_TRUE(untitled.ok());
    EXPECT_EQ(untitled.document->title, QStringLiteral("My Song"));
    EXPECT_EQ(untitled.document->tracks[0].name, QStringLiteral("Track 1"));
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
    const QString twoVoices = measure(divisions(1) + note("C", 3, 4, "<voice>1</voice>") +
                                      "<backup><duration>4</duration></backup>" +
                                      note("G", 3, 4, "<voice>2</voice><staff>2</staff>"));
    const QString narrator = measure(divisions(1) + note("C", 4, 4, lyric("むかし")));
    const struct {
        const char *name;
        QString xml;
        QStringList names; // track names in order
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
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(muted, c.muted);
    }
}

TEST(MusicXMLImportTest, LyricVoicesSplitWhereTheyOverlapTheMelody)
{
    const QString body = divisions(1) + note("C", 5, 4, lyric("あ") + "<voice>1</voice>") +
                         "<backup><duration>4</duration></backup>" +
                         note("A", 4, 4, lyric("か") + "<voice>2</voice>");
    const MusicXMLImportResult result = importBytes(scoreWith(measure(body), "Choir").toUtf8());
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.document->tracks.size(), 2);
    EXPECT_EQ(result.document->tracks[1].name, QStringLiteral("Choir（声部2）"));
    EXPECT_EQ(result.document->tracks[1].notes[0].lyric, QStringLiteral("か"));
}

TEST(MusicXMLImportTest, NoteLimitAllowsExactlyTwoHundredThousand)
{
    // One measure per 1000 notes keeps the text small enough to build quickly.
    auto scoreOf = [](int notes) {
        QString oneNote = note("C", 4, 1);
        QString body;
        body.reserve(notes * oneNote.size());
        for (int i = 0; i < notes; ++i)
            body += oneNote;
        return scoreWith(measure(divisions(1) + body)).toUtf8();
    };
    const MusicXMLImportResult atLimit = importBytes(scoreOf(200'000));
    ASSERT_TRUE(atLimit.ok());
    EXPECT_EQ(atLimit.document->tracks[0].notes.size(), 200'000);
    const MusicXMLImportResult over = importBytes(scoreOf(200'001));
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error->kind, Kind::TooManyNotes);
    EXPECT_TRUE(over.error->text().contains(QStringLiteral("200000")));
}

// Scores of the corpus whose repeats, jumps, graces and tempo marks have a
// known outcome: the number of notes once repeats and jumps are played out,
// and notices that must be among the song's.
struct CorpusExpectation {
    qsizetype notes;
    QStringList notices;
};

const QHash<QString, CorpusExpectation> &corpusExpectations()
{
    static const QHash<QString, CorpusExpectation> expected = {
        // Three bars played 1 2 3 2 3, 1 2 3 1 2 and 1 2 3 4 5 6 1 2 5 6.
        {"musicxml/mx_testDalSegno.xml", {5, {}}},
        {"musicxml/mx_testDCalFine.xml", {5, {}}},
        {"musicxml/mx_testDCalCoda.xml", {10, {}}},
        // Four bars with two voltas: 1 2 1 3 4.
        {"musicxml/lily_45b-RepeatWithAlternatives.xml", {5, {}}},
        {"musicxml/lily_24a-GraceNotes.xml", {12, {"gracesWithoutLyric"}}},
        {"musicxml/lily_31c-MetronomeMarks.xml", {12, {"mxMetricModulation"}}},
        {"musicxml/mx_testTempo1.xml", {40, {"mxMetricModulation"}}},
        {"musicxml/lily_61j-Lyrics-Elisions.xml", {4, {"elision"}}},
        {"mxl/osmd_Schumann_The_Wild_Horseman_Op._68_No._8.mxl", {417, {"wordsOnlyTempoDefault"}}},
    };
    return expected;
}

TEST(MusicXMLImportTest, CorpusScoresImport)
{
    const QString root = QStringLiteral(ORVEL_SHARED_CORPUS);
    if (!QDir(root).exists())
        GTEST_SKIP() << "shared corpus not present";
    QStringList files;
    for (const char *folder : {"musicxml", "mxl"}) {
        QDirIterator it(root + u'/' + QString::fromLatin1(folder), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    files.sort();
    if (files.isEmpty())
        GTEST_SKIP() << "no MusicXML files in the corpus";
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        MusicXMLParser parser;
        const MusicXMLImportResult result = parser.parseFile(path);
        if (!result.ok() && result.error->kind == Kind::NoNotes) {
            // Only a score of rests may be refused for having no notes.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_FALSE(bytes.contains("<pitch>") || bytes.contains("<unpitched"));
            std::printf("%s: only rests\n", qPrintable(QDir(root).relativeFilePath(path)));
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.error->text().toStdString();
        qsizetype notes = 0;
        for (const MusicTrack &t : result.document->tracks)
            notes += t.notes.size();
        QStringList notices;
        QStringList keys;
        for (const ImportNotice &n : result.document->importNotices) {
            notices.append(QStringLiteral("%1×%2").arg(n.kind.key).arg(n.count));
            keys.append(n.kind.key);
        }
        const auto expected = corpusExpectations().constFind(QDir(root).relativeFilePath(path));
        if (expected != corpusExpectations().constEnd()) {
            EXPECT_EQ(notes, expected->notes);
            for (const QString &key : expected->notices)
                EXPECT_TRUE(keys.contains(key)) << key.toStdString();
        }
        std::printf("%s: %lld tracks, %lld notes; %s\n",
                    qPrintable(QDir(root).relativeFilePath(path)),
                    static_cast<long long>(result.document->tracks.size()),
                    static_cast<long long>(notes), qPrintable(notices.join(u' ')));
    }
}

} // namespace
} // namespace orvel

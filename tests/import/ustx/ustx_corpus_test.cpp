/*
 * Imports real sample projects from a shared folder and compares each resulting document with a
 * table of expected tracks, tempos, time signatures and notices. Lists are flattened to short
 * strings first, so a mismatch prints readably. The folder listing is checked against the table as
 * well, so the two have to agree. Without the folder the test is skipped.
 */
#include "import/zip_import.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// Expected results for one file. All lists are compared in order, so the order of tracks and
// notices counts too.
struct CorpusProject {
    const char *file;
    QStringList tracks; // "name: note count"
    QStringList tempos; // "tick=bpm"
    QStringList signatures;
    QStringList notices; // kind keys, in order
};

QStringList describeTracks(const MusicDocument &song)
{
    QStringList out;
    for (const MusicTrack &track : song.tracks)
        out.append(track.name + QStringLiteral(": ") + QString::number(track.notes.size()));
    return out;
}

// Every OpenUtau project of the shared sample corpus opens through the import
// dispatcher with its tracks, notes, tempos, signatures and report.
TEST(USTXCorpusTest, SampleProjectsImport)
{
    // The corpus path is a string literal supplied by the build, as QStringLiteral needs one.
    const QString root = QStringLiteral(ORVEL_SHARED_CORPUS) + QStringLiteral("/ustx");
    if (!QDir(root).exists())
        GTEST_SKIP() << "shared corpus not present";
    const QStringList fourByFour{"0=4/4"};
    const CorpusProject projects[] = {
        {"oucli_export_without_rendering_test.ustx",
         {"Track1: 4"},
         {"0=120"},
         fourByFour,
         {"synthParameters"}},
        {"uf3_template.ustx", {"Track 1: 3"}, {"0=120"}, fourByFour, {"synthParameters"}},
        {"ufts_generated_openutau.ustx",
         {"Track 1: 8"},
         {"0=120"},
         fourByFour,
         {"synthParameters"}},
        {"ufts_openutau.ustx", {"Track1: 8"}, {"0=120"}, fourByFour, {"synthParameters"}},
        // Resolution 10080, four voices on track numbers 0 to 3, a ritardando.
        {"xml2ustx_saveme.ustx",
         {"Tenor: 14", "Lead: 13", "Bari: 12", "Bass: 14"},
         {"0=92", "4920=85", "5040=79", "5160=72", "5280=66", "5400=59", "5520=53", "5640=46",
          "5760=40", "6840=39", "6960=38", "7080=37", "7200=36", "7320=35", "7440=34", "7560=33",
          "7680=32"},
         fourByFour, // the file repeats the signature at the start
         // The ritardando falls inside held notes, one report per voice.
         {"tempoInsideNote", "tempoInsideNote", "tempoInsideNote", "tempoInsideNote"}},
        {"xml2ustx_youarecute.ustx",
         {"Tenor: 49", "Lead: 49", "Bari: 49", "Bass: 49"},
         {"0=94"},
         fourByFour,
         {}},
    };
    // Starts as every project in the folder. Each checked file is taken off, and whatever remains
    // at the end fails the test, so a new sample needs a row in the table.
    QStringList seen = QDir(root).entryList({QStringLiteral("*.ustx")}, QDir::Files, QDir::Name);
    for (const CorpusProject &project : projects) {
        const QString name = QString::fromLatin1(project.file);
        SCOPED_TRACE(project.file);
        seen.removeAll(name);
        const ScoreImportResult result = ZipImport::importScore(root + u'/' + name);
        // The error is read only when the import failed, because the streamed message is not
        // evaluated on success. A failure here ends the whole test, not just this project.
        ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
        const MusicDocument &song = *result.document;
        QStringList tempos;
        for (const TempoEvent &t : song.tempoMap)
            tempos.append(QString::number(t.tick) + u'=' + QString::number(t.bpm));
        QStringList signatures;
        for (const TimeSignatureEvent &s : song.timeSignatures)
            signatures.append(QString::number(s.tick) + u'=' + QString::number(s.numerator) + u'/' +
                              QString::number(s.denominator));
        QStringList notices;
        for (const ImportNotice &notice : song.importNotices) {
            notices.append(notice.kind.key);
            // Every notice in a finished import must already be sealed, whatever its kind.
            EXPECT_TRUE(notice.isSealed);
        }
        EXPECT_EQ(describeTracks(song), project.tracks);
        EXPECT_EQ(tempos, project.tempos);
        EXPECT_EQ(signatures, project.signatures);
        EXPECT_EQ(notices, project.notices);
        // Ticks come out at 480 per quarter note whatever resolution the file uses, and the tempo
        // positions in the table are on that scale.
        EXPECT_EQ(song.ppq, 480);
    }
    EXPECT_TRUE(seen.isEmpty()) << "not checked: " << seen.join(u' ').toStdString();
}

} // namespace
} // namespace orvel

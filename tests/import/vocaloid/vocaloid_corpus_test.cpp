/*
 * Imports each listed VOCALOID project of the shared corpus through ZipImport and compares the
 * result with recorded track and note counts. Projects without notes have to be refused with the
 * no-notes error; the others also have their notes, tempos and time signatures checked for sane
 * ranges. Afterwards the corpus folders are read back, so that a file missing from the table fails
 * too. Without the corpus on disk the test is skipped.
 */
#include "import/vpr/vpr_parser.h"
#include "import/zip_import.h"

#include "base/app_language.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// Every VOCALOID project of the corpus with its track and note counts.
// Tracks 0: a project without a single note, refused with the no-notes message.
struct CorpusProject {
    const char *file; // under the corpus folder
    // Tracks of the imported document, each of which must hold notes; 0 selects the refusal branch
    // of the test.
    qsizetype tracks;
    int64_t notes;
};

const QList<CorpusProject> &corpusProjects()
{
    static const QList<CorpusProject> projects = {
        {"vpr/3c1u_v5.vpr", 1, 108},
        {"vpr/ufts_generated_vpr.vpr", 1, 8},
        {"vpr/vocparser_ANewKindOfLove.vpr", 4, 46},
        {"vpr/vocparser_Automation.vpr", 0, 0},
        {"vpr/vocparser_Blank.vpr", 0, 0},
        {"vpr/vocparser_Demo.vpr", 1, 18},
        {"vpr/vocparser_Vocal.vpr", 1, 1},
        {"vpr/vocparser_Wave.vpr", 0, 0},
        {"vsqx/3c1u_v3.vsqx", 1, 34},
        {"vsqx/3c1u_v4.vsqx", 1, 43},
        {"vsqx/cadencii_track1.vsqx", 1, 3},
        {"vsqx/cadencii_track2.vsqx", 2, 2},
        {"vsqx/gmk_test1.vsqx", 2, 11},
        {"vsqx/gmk_test2.vsqx", 2, 25},
        {"vsqx/libvsqx_test.vsqx", 1, 883},
        {"vsqx/plum_Glow.vsqx", 1, 336},
        {"vsqx/ti2vsqx_tA.vsqx", 1, 155},
        {"vsqx/uf3_template.vsqx", 1, 1},
        {"vsqx/ufts_generated_vsqx.vsqx", 1, 8},
        {"vsqx/vait_test.vsqx", 1, 171},
    };
    return projects;
}

TEST(VocaloidCorpusTest, EveryProjectImportsWithTracksNotesAndTempo)
{
    // The corpus path comes from a macro that the build has to define.
    const QString root = QStringLiteral(ORVEL_SHARED_CORPUS);
    if (!QDir(root).exists())
        GTEST_SKIP() << "shared corpus not present";
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);

    // Collects the table's paths during the import loop for the folder check at the end.
    QStringList listed;
    for (const CorpusProject &project : corpusProjects()) {
        const QString file = QString::fromLatin1(project.file);
        listed.append(file);
        SCOPED_TRACE(project.file);
        const ScoreImportResult result = ZipImport::importScore(root + u'/' + file);
        if (project.tracks == 0) {
            // A failed ASSERT leaves the whole test, so the remaining projects and the folder
            // check do not run after it.
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->readerCode, QStringLiteral("vpr"));
            // The error carries the parser's kind as a plain int, hence the cast before comparing.
            EXPECT_EQ(result.error->readerErrorCode, int(VPRParser::ParseError::Kind::noNotes));
            continue;
        }
        // The message is built only when the check fails, which is when result.error is expected
        // to hold a value.
        ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
        const MusicDocument &song = *result.document;
        EXPECT_EQ(song.tracks.size(), project.tracks);
        int64_t notes = 0;
        // Counts notes whose lyric is more than whitespace, to notice an import that keeps the
        // notes but loses the words.
        int64_t sung = 0;
        for (const MusicTrack &track : song.tracks) {
            EXPECT_FALSE(track.notes.isEmpty());
            EXPECT_FALSE(track.name.isEmpty());
            for (const NoteEvent &note : track.notes) {
                EXPECT_GE(note.tick, 0);
                EXPECT_GE(note.duration, 1);
                EXPECT_LE(note.pitch, 127);
                sung += note.lyric.trimmed().isEmpty() ? 0 : 1;
            }
            notes += track.notes.size();
        }
        EXPECT_EQ(notes, project.notes);
        // An empty template holds one note without a lyric; every real song sings.
        if (!file.contains(QStringLiteral("template"))) {
            EXPECT_GT(sung, 0);
        }
        // Must be fatal, because first() on an empty list is not allowed.
        ASSERT_FALSE(song.tempoMap.isEmpty());
        EXPECT_EQ(song.tempoMap.first().tick, 0);
        for (const TempoEvent &tempo : song.tempoMap) {
            EXPECT_GE(tempo.bpm, 1.0);
            EXPECT_LE(tempo.bpm, 1000.0);
        }
        ASSERT_FALSE(song.timeSignatures.isEmpty());
        EXPECT_EQ(song.timeSignatures.first().tick, 0);
    }

    // A project added to the corpus is listed here with its counts.
    for (const char *folder : {"vsqx", "vpr"}) {
        const QDir dir(root + u'/' + QString::fromLatin1(folder));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            const QString file = QString::fromLatin1(folder) + u'/' + name;
            EXPECT_TRUE(listed.contains(file)) << file.toStdString() << " is not listed";
        }
    }
}

} // namespace
} // namespace orvel

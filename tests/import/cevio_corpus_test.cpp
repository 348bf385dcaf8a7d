// Real CeVIO, VoiSona and CeVIO AI projects from the shared corpus, opened
// through the import entry as the editor opens them.
#include "import/zip_import.h"

#include "base/app_language.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <cstdio>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// Known result for one corpus file. Files without an entry are held only to the general rules in
// checkCorpus.
struct Expected {
    qsizetype tracks = 0; // 0: the file has no notes and is refused
    qsizetype notes = 0;
};

// Searches subfolders as well. File suffixes are lower-cased before the comparison, so the
// suffixes passed in must be lower case. A folder that does not exist gives an empty list, which
// the tests turn into a skip.
QStringList corpusFiles(const QString &folder, const QStringList &suffixes)
{
    QStringList files;
    QDirIterator it(QStringLiteral(ORVEL_SHARED_CORPUS) + u'/' + folder, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (suffixes.contains(QFileInfo(path).suffix().toLower()))
            files.append(path);
    }
    // QDirIterator promises no order; sorting keeps the printed report the same between runs and
    // machines.
    files.sort();
    return files;
}

// Imports each file and checks the rules that hold for any project, then the exact counts where
// the table has an entry. The loop follows the files found, so a table row without its file has no
// effect.
void checkCorpus(const QStringList &files, const QHash<QString, Expected> &expected)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    const QDir root(QStringLiteral(ORVEL_SHARED_CORPUS));
    for (const QString &path : files) {
        // The path relative to the corpus root, with forward slashes, is the key into the table,
        // such as "ccs/sasara_kaeru.ccs".
        const QString name = root.relativeFilePath(path);
        // The expectations below don't name the file themselves; the trace adds it to every
        // failure in this pass.
        SCOPED_TRACE(name.toStdString());
        const ScoreImportResult result = ZipImport::importScore(path);
        const auto known = expected.constFind(name);
        if (!result.ok()) {
            // Only a project without notes may be refused, and with its own message.
            EXPECT_EQ(result.error->kind, ScoreImportError::Kind::ReaderFailed);
            EXPECT_TRUE(result.error->key.contains(QStringLiteral("音符が見つかりませんでした")))
                << result.error->localizedDescription().toStdString();
            // A refusal is right for a listed file only if its entry says 0 tracks. An unlisted
            // file may be refused too, as long as the error is the no-notes one.
            if (known != expected.cend()) {
                EXPECT_EQ(known->tracks, 0);
            }
            std::printf("%s: no notes\n", qPrintable(name));
            // A refused file has no document, so the checks below must not run for it.
            continue;
        }
        const MusicDocument &doc = *result.document;
        qsizetype notes = 0;
        QStringList names;
        for (const MusicTrack &track : doc.tracks) {
            notes += track.notes.size();
            names.append(track.name);
            for (const NoteEvent &note : track.notes) {
                // The range matches what cevioClockTicks can return, so broken clocks in real
                // files must not get past it.
                EXPECT_GE(note.tick, 0);
                EXPECT_LE(note.tick, 268'435'455);
            }
        }
        EXPECT_FALSE(doc.tempoMap.isEmpty());
        // The tempo map and the time signatures must begin at tick 0, or the start of the song
        // would have no value.
        EXPECT_EQ(doc.tempoMap.front().tick, 0);
        EXPECT_EQ(doc.timeSignatures.front().tick, 0);
        for (const ImportNotice &notice : doc.importNotices)
            EXPECT_TRUE(notice.isSealed);
        // A file listed with 0 tracks that suddenly opens with some fails here.
        if (known != expected.cend()) {
            EXPECT_EQ(doc.tracks.size(), known->tracks);
            EXPECT_EQ(notes, known->notes);
        }
        QStringList notices;
        for (const ImportNotice &notice : doc.importNotices)
            notices.append(QStringLiteral("%1 %2").arg(notice.kind.key).arg(notice.count));
        // Printed for unlisted files too, which gives the numbers needed to add an entry. The
        // casts match %lld whatever the width of qsizetype.
        std::printf("%s: %lld tracks (%s), %lld notes, %.2f BPM; notices: %s\n", qPrintable(name),
                    static_cast<long long>(doc.tracks.size()), qPrintable(names.join(u", ")),
                    static_cast<long long>(notes), doc.tempoMap.front().bpm,
                    qPrintable(notices.join(u", ")));
    }
}

TEST(CeVIOCorpusTest, CCSProjectsAndTracksOpen)
{
    const QStringList files =
        corpusFiles(QStringLiteral("ccs"), {QStringLiteral("ccs"), QStringLiteral("ccst")});
    // The corpus may be absent on a machine; the test is then reported as skipped instead of
    // passing without having checked anything.
    if (files.isEmpty())
        GTEST_SKIP() << "no .ccs or .ccst files in the shared corpus";
    // Each entry is {tracks, notes}; {0, 0} marks a file that must be refused.
    checkCorpus(files, {
                           {QStringLiteral("ccs/sasara_dist.ccs"), {0, 0}},
                           {QStringLiteral("ccs/sasara_kaeru.ccs"), {1, 29}},
                           {QStringLiteral("ccs/sasara_test_ai8_5_project.ccs"), {2, 8}},
                           {QStringLiteral("ccs/sasara_test_ai8_project.ccs"), {3, 24}},
                           {QStringLiteral("ccs/sasara_test_ai8_track_EnglishSong.ccst"), {1, 7}},
                           {QStringLiteral("ccs/sasara_test_ai8_track_Song.ccst"), {1, 7}},
                           {QStringLiteral("ccs/sasara_test_ai8_track_Talk.ccst"), {0, 0}},
                           {QStringLiteral("ccs/sasara_test_cs7_project.ccs"), {1, 4}},
                           {QStringLiteral("ccs/sasara_test_voisona_project.ccs"), {1, 6}},
                           {QStringLiteral("ccs/sasarautil_project.ccs"), {0, 0}},
                           {QStringLiteral("ccs/uf3_template.ccs"), {0, 0}},
                           {QStringLiteral("ccs/ufts_generated_cevio.ccs"), {1, 8}},
                       });
}

TEST(CeVIOCorpusTest, VoiSonaProjectsOpen)
{
    const QStringList files = corpusFiles(QStringLiteral("tssln"), {QStringLiteral("tssln")});
    if (files.isEmpty())
        GTEST_SKIP() << "no .tssln files in the shared corpus";
    checkCorpus(files, {
                           {QStringLiteral("tssln/ufts_voisona.tssln"), {1, 8}},
                           {QStringLiteral("tssln/vtparser_expla1n_self.tssln"), {1, 302}},
                       });
}

} // namespace
} // namespace orvel

/*
 * Opens one small song from disk through ZipImport under two file names, then hands damaged and
 * empty input directly to readCCSScore. The first route checks the title, track, notes and
 * repairs; the second checks which error comes back and how it is worded. The interface language
 * is shared state, so each test sets it before it imports or compares texts.
 */
#include "import/ccs/ccs_score_reader.h"

#include "base/app_language.h"
#include "import/zip_import.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// The tempo of 0 and the missing PitchOctave on the second note both need a repair, so an import
// has to report two notices. The Unit's Group "g" points to the Group whose Name becomes the track
// name.
const QByteArray kProject = R"(<?xml version="1.0" encoding="utf-8"?>
<Scenario><Sequence><Scene><Units>
<Unit Category="SingerSong" Group="g"><Song Version="1.02">
<Tempo><Sound Clock="0" Tempo="0"/></Tempo>
<Score><Note Clock="3840" PitchStep="0" PitchOctave="4" Duration="960" Lyric="さ"/>
<Note Clock="4800" PitchStep="2" Duration="960" Lyric="く"/></Score>
</Song></Unit></Units>
<Groups><Group Id="g" Name="Vocal"/></Groups></Scene></Sequence></Scenario>
)";

TEST(CCSScoreReaderTest, ProjectsAndTracksOpenThroughTheImportEntry)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    QTemporaryDir dir;
    for (const char *name : {"My song.ccs", "Track.CCST"}) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kProject);
        // Closing flushes QFile's buffer, so the import finds the whole project on disk.
        file.close();

        const ScoreImportResult result = ZipImport::importScore(path);
        ASSERT_TRUE(result.ok()) << result.error->localizedDescription().toStdString();
        const MusicDocument &doc = *result.document;
        EXPECT_EQ(doc.title, QFileInfo(path).completeBaseName());
        ASSERT_EQ(doc.tracks.size(), 1);
        EXPECT_EQ(doc.tracks[0].name, QStringLiteral("Vocal"));
        ASSERT_EQ(doc.tracks[0].notes.size(), 2);
        // PitchStep 2 with octave 4 assumed: 12 * (4 + 1) + 2 = 62.
        EXPECT_EQ(doc.tracks[0].notes[1].pitch, 62);
        ASSERT_EQ(doc.importNotices.size(), 2); // the tempo of 0 and the guessed pitch
        for (const ImportNotice &notice : doc.importNotices)
            EXPECT_TRUE(notice.isSealed) << notice.kind.key.toStdString();
    }
}

TEST(CCSScoreReaderTest, ErrorsKeepTheirOwnMessage)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    ScoreReaderInput input;
    input.baseName = QStringLiteral("broken");
    // The first 200 bytes end inside the first Note's Clock attribute with the outer elements
    // still open, so the XML is not well-formed.
    input.bytes = kProject.left(200);
    const ScoreImportResult broken = readCCSScore(input);
    ASSERT_TRUE(broken.error);
    EXPECT_EQ(broken.error->kind, ScoreImportError::Kind::ReaderFailed);
    EXPECT_EQ(broken.error->readerCode, QStringLiteral("ccs"));
    EXPECT_TRUE(broken.error->localizedDescription().startsWith(u"This .ccs could not be read"))
        << broken.error->localizedDescription().toStdString();

    // Well-formed XML without notes must get the no-notes message, not the unreadable one.
    input.bytes = "<Scenario/>";
    const ScoreImportResult empty = readCCSScore(input);
    ASSERT_TRUE(empty.error);
    EXPECT_TRUE(empty.error->localizedDescription().startsWith(u"No notes were found"));
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
}

} // namespace
} // namespace orvel
